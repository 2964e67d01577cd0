// Runs in every frame of a publication page, before the page's own scripts, followed by the
// bundled Flash player (pages from anywhere else get neither). It gives the player two things
// this web engine does not:
//
// - fetch() of "folivra:" URLs: the engine refuses every scheme it does not know for fetch(),
//   though XMLHttpRequest reaches the reader's own scheme. fetch() of such a URL is answered
//   through XMLHttpRequest here; every other URL goes to the engine's own fetch().
// - where the player's files are: the reader serves them under a path no publication file can
//   have ("|" never occurs in a store path).
//
// It also guards the page against an engine fault: a reference that begins with "//" names a host,
// and resolved against a publication page it gives a content URL with a host, which this engine's
// XMLHttpRequest and workers cannot take as a page wrote it (the page's renderer stops at an
// internal check and the page goes blank). The same URL given as text is parsed without that
// fault, and the reader refuses it as no file of the publication. So XMLHttpRequest and workers
// get their URL resolved to text here first.
//
// The player starts each movie on its own, with sound, and shows no overlay of its own, as the
// original plug-in did.
(() => {
    "use strict";
    const contentScheme = window.location.protocol;  // only publication pages run this

    const engineFetch = window.fetch;

    const asText = (url) => {
        try {
            return new URL(String(url), document.baseURI).href;
        } catch (error) {
            return url;  // the engine reports what is wrong with it
        }
    };
    const engineOpen = XMLHttpRequest.prototype.open;
    Object.defineProperty(XMLHttpRequest.prototype, "open", {
        value: function open(method, url, ...rest) {
            return engineOpen.call(this, method, asText(url), ...rest);
        },
        writable: true,
        configurable: true,
    });
    for (const name of ["Worker", "SharedWorker"]) {
        const EngineWorker = window[name];
        if (typeof EngineWorker !== "function") continue;
        Object.defineProperty(window, name, {
            value: {
                [name]: class extends EngineWorker {
                    constructor(url, ...rest) {
                        super(asText(url), ...rest);
                    }
                },
            }[name],
            writable: true,
            configurable: true,
        });
    }

    const responseHeaders = (xhr) => {
        const headers = new Headers();
        for (const line of xhr.getAllResponseHeaders().split("\r\n")) {
            const colon = line.indexOf(":");
            if (colon <= 0) continue;
            try {
                headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
            } catch (ignored) {
                // A header a Response may not carry is left out.
            }
        }
        return headers;
    };

    const send = (request, body) =>
        new Promise((resolve, reject) => {
            const xhr = new XMLHttpRequest();
            xhr.open(request.method, request.url);
            xhr.responseType = "arraybuffer";
            request.headers.forEach((value, name) => xhr.setRequestHeader(name, value));
            xhr.onload = () => {
                // The scheme answers with a whole body or not at all; a status outside the range a
                // Response accepts is its plain success.
                const status = xhr.status >= 200 && xhr.status <= 599 ? xhr.status : 200;
                const nullBody = [204, 205, 304].includes(status) || request.method === "HEAD";
                const response = new Response(nullBody ? null : xhr.response, {
                    status,
                    statusText: xhr.statusText,
                    headers: responseHeaders(xhr),
                });
                Object.defineProperty(response, "url", { value: request.url });
                resolve(response);
            };
            xhr.onerror = () => reject(new TypeError("Failed to fetch " + request.url));
            xhr.onabort = () => reject(new DOMException("The request was aborted.", "AbortError"));
            if (request.signal.aborted) {
                xhr.onabort();
                return;
            }
            request.signal.addEventListener("abort", () => xhr.abort());
            xhr.send(body);
        });

    const contentFetch = function (resource, options) {
        let request;
        try {
            request = new Request(resource, options);
        } catch (error) {
            return engineFetch.call(window, resource, options);
        }
        if (!request.url.startsWith(contentScheme)) {
            return engineFetch.call(window, resource, options);
        }
        const body =
            request.method === "GET" || request.method === "HEAD"
                ? Promise.resolve(null)
                : request.arrayBuffer();
        return body.then((bytes) => send(request, bytes));
    };
    Object.defineProperty(window, "fetch", {
        value: contentFetch,
        writable: true,
        configurable: true,
        enumerable: true,
    });

    window.RufflePlayer = window.RufflePlayer || {};
    window.RufflePlayer.config = {
        publicPath: "@PLAYER_URL@",
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        warnOnUnsupportedContent: false,
        allowScriptAccess: false,
        logLevel: "error",
    };
})();
