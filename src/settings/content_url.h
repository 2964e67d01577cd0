#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text_rules.h"

// The text form of a content URL, "Folivra:<store path>", for the reader, the content scheme and
// the page paths alike.
namespace folivra {

inline constexpr std::string_view kContentScheme = "Folivra";

// "Folivra:" and the path.
std::string ContentUrl(std::string_view path);

// The text after the first ":" of a URL; the whole URL when it has none. Nothing is decoded.
template <class Char>
std::basic_string_view<Char> AfterScheme(std::basic_string_view<Char> url) {
    const std::size_t colon = url.find(Char(':'));
    return colon == std::basic_string_view<Char>::npos ? url : url.substr(colon + 1);
}

// The text after the scheme of a content URL (its scheme "Folivra" in any ASCII case); nullopt
// for a URL of another scheme or without one.
std::optional<std::string_view> ContentUrlPath(std::string_view url);

// The scheme prefix as page paths hold it before it is removed: "folivra:".
std::string LoweredContentPrefix();

}  // namespace folivra
