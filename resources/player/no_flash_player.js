// Runs in every frame of a publication page when the publication carries no Flash player (packed
// with --no-flash-player, or from a site in which folivra-pack found no movie): each Flash movie,
// also one a script adds later, is replaced by one sentence that says why it does not play.
(() => {
    "use strict";
    const sentence =
        "This movie cannot play: the publication was packed without its Flash player.";
    const flashType = /shockwave-flash|futuresplash/i;
    const flashClass = /d27cdb6e-ae6d-11cf-96b8-444553540000/i;
    const names = (url) => /\.swf$/i.test(String(url || "").replace(/[?#].*$/, "").trim());

    const isMovie = (element) => {
        if (flashType.test(element.getAttribute("type") || "")) return true;
        if (flashClass.test(element.getAttribute("classid") || "")) return true;
        if (names(element.getAttribute("src")) || names(element.getAttribute("data"))) return true;
        for (const param of element.querySelectorAll(":scope > param")) {
            const name = (param.getAttribute("name") || "").toLowerCase();
            if ((name === "movie" || name === "src") && names(param.getAttribute("value"))) {
                return true;
            }
        }
        return false;
    };

    const replace = (element) => {
        const note = document.createElement("div");
        note.className = "folivra-no-flash-player";
        note.setAttribute("role", "note");
        note.textContent = sentence;
        note.style.cssText =
            "display: inline-block; box-sizing: border-box; padding: 1em; max-width: 100%;" +
            "border: 1px solid #888; background: #f4f4f4; color: #222; font: 14px sans-serif;";
        const width = element.getAttribute("width");
        if (width) note.style.width = /^\d+$/.test(width) ? width + "px" : width;
        element.replaceWith(note);
    };

    const scan = (root) => {
        if (!root.querySelectorAll) return;
        const found = root.matches && root.matches("embed, object") ? [root] : [];
        for (const element of [...found, ...root.querySelectorAll("embed, object")]) {
            if (element.isConnected && isMovie(element)) replace(element);
        }
    };
    // The parser adds the page's elements one by one: each is looked at as it comes. An <object>
    // is looked at again once the page is complete, when its <param> elements are in.
    new MutationObserver((changes) => {
        for (const change of changes) change.addedNodes.forEach(scan);
    }).observe(document, {childList: true, subtree: true});
    document.addEventListener("DOMContentLoaded", () => scan(document));
})();
