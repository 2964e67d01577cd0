/*
 * Builds content URLs as "Folivra:" plus a path and splits them back, with the scheme matched in
 * any ASCII case.
 */
#include "content_url.h"

namespace folivra {

std::string ContentUrl(std::string_view path) {
    std::string url(kContentScheme);
    url += ':';
    url.append(path);
    return url;
}

std::optional<std::string_view> ContentUrlPath(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos ||
        !EqualsIgnoringAsciiCase(url.substr(0, colon), kContentScheme)) {
        return std::nullopt;
    }
    return AfterScheme(url);
}

std::string LoweredContentPrefix() {
    // The lowered form of an empty content URL, used to strip the scheme from lowered page paths.
    return LowerAscii(ContentUrl(""));
}

}  // namespace folivra
