// Feeds arbitrary bytes to the mapping between content URLs as pages write them and the web
// engine's URLs. The first byte chooses the direction, the rest is the URL:
// - even: 8-bit text a page or the reader wrote. A content URL must come back from the engine as
//   the same text, "\" written as "/", when its path does not begin with a separator (a leading
//   one is dropped on the way back: the store has no root folder); it must keep its query and
//   fragment, and its path must begin with "/" for the engine.
// - odd: an engine URL (UTF-8). Its text as the core sees it goes to the engine and back; that
//   text, sent round again, comes back unchanged: the mapping settles after one round (the first
//   may write "\" as "/" and drop a leading "/", as the text direction does; a path that
//   begins with several separators loses one a round and is left out).
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "content_url.h"
#include "qt_text.h"
#include "url_mapping.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckTextRoundTrip(const std::string& text) {
    const QUrl engine = folivra::EngineUrlFromText(text);
    folivra::RootedUrl(engine);
    const std::optional<std::string_view> path = folivra::ContentUrlPath(text);
    if (!path) return;
    Require(folivra::IsContentUrl(engine));
    Require(engine.path(QUrl::FullyEncoded).startsWith(u'/'));
    Require(!folivra::RootedUrl(engine));
    std::string expected(*path);
    if (expected.starts_with('/') || expected.starts_with('\\')) return;
    const std::size_t end = std::min(expected.find('?'), expected.find('#'));
    for (std::size_t i = 0; i < expected.size() && i < end; ++i) {
        if (expected[i] == '\\') expected[i] = '/';
    }
    Require(folivra::CoreUrlText(engine, QString()) ==
            folivra::FromAnsi(folivra::ContentUrl(expected)));
}

// The core's text of an engine URL, sent to the engine and read back.
std::optional<QString> AgainThroughTheEngine(const QString& text) {
    const std::optional<std::string> ansi = folivra::ToAnsiExactly(text);
    if (!ansi) return std::nullopt;
    return folivra::CoreUrlText(folivra::EngineUrlFromText(*ansi), QString());
}

void CheckEngineRoundTrip(const QUrl& url) {
    if (!folivra::IsContentUrl(url) || folivra::IsContentUrlWithHost(url)) return;
    const std::optional<QString> second =
        AgainThroughTheEngine(folivra::CoreUrlText(url, QString()));
    // A path that still begins with a separator loses one more on each round (see above).
    if (!second || second->startsWith(folivra::FromAnsi(folivra::ContentUrl("/"))) ||
        second->startsWith(folivra::FromAnsi(folivra::ContentUrl("\\")))) {
        return;
    }
    Require(AgainThroughTheEngine(*second) == second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        CheckTextRoundTrip(rest);
    } else {
        CheckEngineRoundTrip(QUrl(QString::fromUtf8(rest), QUrl::TolerantMode));
    }
    return 0;
}
