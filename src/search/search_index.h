#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index_image.h"
#include "page_text.h"
#include "query_bounds.h"

struct sqlite3;

namespace folivra {

// The search index entry: a small header, the digests of the database image's blocks, then the
// image's blocks, each after a few bytes that bring the scrambler's running key back to its start
// (key_sync.h), so that any block can be read without the bytes before it. The image is an SQLite
// database of the pages' titles and compressed text, and two FTS5 tables that index them. The
// header and the list are checked before SQLite sees a byte of the database, each block before
// SQLite reads from it.
//
//   offset  size  field
//   0       8     mark "FVSEARCH"
//   8       4     format version, unsigned little-endian (kSearchFormatVersion)
//   12      4     zero (reserved)
//   16      8     length n of the database image, unsigned little-endian
//   24      32    SHA-256 of the list of block digests that follows
//   56      32 b  SHA-256 of each block of kIndexBlockSize bytes of the image, the last one
//                 shorter; b = n / kIndexBlockSize, rounded up
//   then, b times: kKeySyncBytes key bytes, and the next block of the image
inline constexpr std::string_view kSearchIndexMark = "FVSEARCH";
inline constexpr std::uint32_t kSearchFormatVersion = 6;
inline constexpr std::size_t kSearchHeaderSize = 56;

// The whole entry of an image, as the builder writes it (MakeSearchEntry's pieces joined).
std::string SearchEntryOf(std::string_view image);

// The database image of an entry, after its header and every digest were checked; throws Error
// ("The search index ...") naming what is wrong.
std::string CheckSearchEntry(std::string_view entry);

// The format version that an index entry's header gives, or 0 when the entry does not begin
// with the mark and a version.
std::uint32_t SearchEntryVersion(std::string_view entry);

// A page's text made ready for the index: its text compressed and its runs of scripts written
// without spaces found. Any thread may make one.
struct IndexablePage {
    PageText text;
    std::string packed;
    std::array<std::string, 3> spaceless;  // the runs of the title, the headings, the body
};
IndexablePage PrepareForIndex(PageText text);

// Builds an index page by page in memory. Not copyable; one builder makes one entry.
class SearchIndexBuilder {
  public:
    SearchIndexBuilder();
    ~SearchIndexBuilder();
    SearchIndexBuilder(const SearchIndexBuilder&) = delete;
    SearchIndexBuilder& operator=(const SearchIndexBuilder&) = delete;

    // storePath in the publication's code page, the text in UTF-8.
    void AddPage(std::string_view storePath, const IndexablePage& page);
    void AddPage(std::string_view storePath, const PageText& text);
    // Ends the index and gives the entry without copying the image, whose blocks lie in the
    // builder's memory. The builder is spent afterwards, and only kept for the image.
    SearchEntryParts Complete();
    // The whole entry in one string.
    std::string Finish();

  private:
    sqlite3* db_ = nullptr;
    std::int64_t pages_ = 0;
    struct Statement;
    std::unique_ptr<Statement> insertText_;
    std::unique_ptr<Statement> insertPage_;
    std::unique_ptr<Statement> insertSpaceless_;
};

// One result: the page's store path (code page), its title and a snippet (UTF-8); the matching
// words in the snippet lie between kMarkStart and kMarkEnd.
struct SearchHit {
    std::string storePath;
    std::string title;
    std::string snippet;
};
inline constexpr char kMarkStart = '\x02';
inline constexpr char kMarkEnd = '\x03';

// An index opened for searching: its header, the digests of its blocks and its tables checked,
// every use bounded in time and memory.
class SearchIndex {
  public:
    // From an entry held in memory (copied), every byte checked first, as verify does. Throws
    // Error ("The search index ...") when it cannot be used.
    explicit SearchIndex(std::string_view entry, const SearchBounds& bounds = {});
    // From an entry of entrySize bytes that read gives: the header and the list of digests read
    // and checked at once, the image's blocks as searches first need them, so that opening costs
    // the same whatever the index's size. Throws as above, or what read throws.
    SearchIndex(std::uint64_t entrySize, EntryReader read, const SearchBounds& bounds = {});
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    std::size_t PageCount() const { return pages_; }
    // The best pages for the typed UTF-8 text, best first, at most limit of them; snippets are
    // made for these rows only, titles and snippets cut to a readable length. Nothing typed is
    // an error: a query SQLite refuses, or that takes more than its bounds, finds nothing.
    std::vector<SearchHit> Search(std::string_view typed, std::size_t limit) const;
    // True once a block of the image read for a search did not match its digest.
    bool Damaged() const;

  private:
    void Open(const SearchBounds& bounds);

    std::unique_ptr<IndexImage> image_;  // outlives the connection, which reads from it
    std::unique_ptr<QueryBudget> budget_;
    std::vector<std::uint32_t> pageLengths_;  // in tokens, by row id and column; see folivra_rank
    std::vector<std::uint32_t> spacelessLengths_;  // likewise for the spaceless table
    std::size_t pages_ = 0;
    sqlite3* db_ = nullptr;
};

}  // namespace folivra
