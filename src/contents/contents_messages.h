#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The contents feature's texts, one table so that the reader, pack, verify and check say the same
// words.
namespace folivra::messages {

// Why a contents entry cannot be used (each completes "The contents entry ...").
inline constexpr std::string_view kContentsTooLarge = "is larger than any contents can be";
inline constexpr std::string_view kContentsNoHeader = "does not begin with the contents mark";
inline constexpr std::string_view kContentsDigestMismatch = "is damaged: its digest does not match";
inline std::string ContentsOtherVersion(std::string_view version) {
    return "is of another format version (" + std::string(version) + ")";
}
inline std::string ContentsBadLine(std::size_t line) {
    return "is damaged: line " + std::to_string(line) + " is not a contents entry";
}
inline std::string ContentsProblem(std::string_view reason) {
    return "The contents entry " + std::string(reason) + ".";
}

// The contents pane's one sentence when there are no contents to show.
inline constexpr std::string_view kContentsMissing = "This publication has no contents.";
inline constexpr std::string_view kContentsDamaged =
    "The contents of this publication are damaged, so they cannot be shown.";

// What pack says about a contents page or the page list it reads; each follows the page's store
// path and ": ".
inline constexpr std::string_view kContentsPageMissing =
    "the contents page named by CONTENTSPAGE is not in the publication; the contents come from "
    "the page list";
inline constexpr std::string_view kContentsPageWithoutLinks =
    "the contents page holds no list of links to pages of the publication; the contents come "
    "from the page list";
inline std::string ContentsLinkOutside(std::string_view href) {
    return "contents link '" + std::string(href) + "' leads outside the publication: left out";
}
inline std::string ContentsLinkNowhere(std::string_view href) {
    return "contents link '" + std::string(href) +
           "' leads to no page of the publication: left out";
}
inline std::string ContentsTooDeep(std::size_t dropped) {
    return std::to_string(dropped) + " contents entries nested deeper than 64 levels: left out";
}
inline std::string ContentsTooMany(std::size_t dropped) {
    return std::to_string(dropped) + " contents entries beyond the first 100000: left out";
}
inline constexpr std::string_view kContentsLongTitle = "a contents title was cut to 500 bytes";
inline constexpr std::string_view kContentsLooksBinary =
    "holds binary data, not a page: no contents read from it";

}  // namespace folivra::messages
