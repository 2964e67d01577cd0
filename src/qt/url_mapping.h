#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <string>

// Between the text of a content URL as pages and the reader write it ("Folivra:pages/a b.htm",
// 8-bit or wide) and the URL the web engine works with ("folivra:/pages/a%20b.htm": scheme
// lowered, a "/" before the path, spaces and non-ASCII letters percent-escaped as UTF-8).
// See docs/platform.md.
namespace folivra {

inline constexpr const char* kEngineScheme = "folivra";

// The engine's URL of a request, back as the text a page wrote: "Folivra:" + path [+ "?" query].
// tempFolder is the folder of prepared pages: a path under it keeps its leading "/".
QString ContentUrlFromEngine(const QUrl& url, const QString& tempFolder);

// Any URL as the reader's core sees it: a content URL as a page writes it, with its fragment
// ("Folivra:intro.htm#part2"); any other URL as the engine shows it ("about:blank").
QString CoreUrlText(const QUrl& url, const QString& tempFolder);

// The path or query of an engine URL with its percent escapes undone: UTF-8 as the engine writes
// it, or single bytes of the code page when the escapes are not UTF-8.
QString DecodeEscapes(const QString& encoded);

// A URL the reader asks the browser for. "Folivra:" URLs keep their path as written (blanks, "%",
// accented letters), with "/" for "\" and a "/" before it; other URLs are parsed leniently.
QUrl EngineUrlFromText(const std::string& ansiUrl);

// The engine resolves "../" correctly only under a path that begins with "/": a URL of the
// scheme without one (a page wrote "Folivra:pages/a.htm") is answered with a redirect to this.
// Nothing when the path already begins with "/".
std::optional<QUrl> RootedUrl(const QUrl& url);

// True for a URL of the content scheme, whatever the letter case of its scheme.
bool IsContentUrl(const QUrl& url);

// A content URL with a host ("//host/x" resolved against a publication page): it names no file of
// the publication, and the reader neither requests nor shows it.
bool IsContentUrlWithHost(const QUrl& url);

}  // namespace folivra
