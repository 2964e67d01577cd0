#pragma once

#include <string>
#include <string_view>

// The search feature's texts, one table so the reader, pack, verify and check say the same words.
namespace folivra::messages {

// Why an index entry cannot be used (each completes "The search index ...").
inline constexpr std::string_view kIndexTooShort = "is too short to hold its header";
inline constexpr std::string_view kIndexNotAnIndex = "does not begin with the search index mark";
inline constexpr std::string_view kIndexTruncated =
    "does not hold as many bytes as its header says";
inline constexpr std::string_view kIndexDigestMismatch = "is damaged: its digest does not match";
inline constexpr std::string_view kIndexUnreadable = "cannot be read by SQLite";
inline constexpr std::string_view kIndexWrongTables = "does not hold the expected tables";
inline std::string IndexNewerVersion(unsigned version) {
    return "was built by a newer version of Folivra (format " + std::to_string(version) + ")";
}
inline std::string SearchIndexProblem(std::string_view reason) {
    return "The search index " + std::string(reason) + ".";
}

// The search box's one sentence when no search is possible.
inline constexpr std::string_view kSearchLeftOut = "This publication was packed without search.";
inline constexpr std::string_view kSearchMissing =
    "This publication has no search index, so it cannot be searched.";
inline constexpr std::string_view kSearchDamaged =
    "The search index of this publication is damaged, so it cannot be searched.";

// Why a page's text was not (or not wholly) indexed; each follows the page's store path and ": ".
inline constexpr std::string_view kPageLooksBinary = "not indexed: it holds binary data";
inline constexpr std::string_view kPageTooLarge = "only the first 4 MiB of its text were indexed";
inline std::string PageUnknownCharset(std::string_view charset, std::string_view used) {
    return "unknown character set '" + std::string(charset) + "', read as " + std::string(used);
}

}  // namespace folivra::messages
