#pragma once

#include <cstddef>
#include <cstdint>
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
inline constexpr std::string_view kIndexBlocksDamaged =
    "is damaged: its bytes do not match the publication's block hashes";
inline constexpr std::string_view kIndexUnreadable = "cannot be read by SQLite";
inline constexpr std::string_view kIndexWrongTables = "does not hold the expected tables";
inline constexpr std::string_view kIndexTooCostly =
    "takes more time or memory to open than its size allows";
inline std::string IndexNewerVersion(unsigned version) {
    return "was built by a newer version of Folivra (format " + std::to_string(version) + ")";
}
inline std::string IndexOlderVersion(unsigned version) {
    return "was built by an older version of Folivra (format " + std::to_string(version) + ")";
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

// What pack's summary adds when it left pages that only send the reader elsewhere out of the
// index; "" for none.
inline std::string RedirectsNotIndexed(std::size_t pages) {
    if (pages == 0) return {};
    return "; " + std::to_string(pages) +
           (pages == 1 ? " page that only redirects" : " pages that only redirect") +
           " left out of the search index";
}

// How folivra-pack describes a publication's search (info, verify, check).
inline std::string SearchIndexSummary(std::size_t pages, std::uint64_t bytes) {
    return "index of " + std::to_string(pages) + " pages, " + std::to_string(bytes) + " bytes";
}
inline constexpr std::string_view kSearchSummaryLeftOut = "left out (packed with --no-search)";
inline constexpr std::string_view kSearchSummaryMissing = "none";
inline constexpr std::string_view kNoSearchIndex =
    "The publication has no search index (it was packed by another tool, or the entry was "
    "removed): the reader's search box says it cannot be searched. Pack it again to add one.";
inline std::string DamagedSearchIndex(std::string_view problem) {
    return std::string(problem) +
           " The reader's search box says it cannot be searched. Pack it again to mend it.";
}
inline std::string SearchIndexOtherFormat(std::string_view problem, unsigned version) {
    return std::string(problem) + " This folivra-pack reads format " + std::to_string(version) +
           " only, so it cannot check it; the reader in the publication reads the format of the "
           "folivra-pack that packed it. Pack it again to check its index here.";
}
inline constexpr std::string_view kSearchButtonWithoutSearch =
    "command 15 searches the publication, but it was packed with --no-search: the button only "
    "says so";

}  // namespace folivra::messages
