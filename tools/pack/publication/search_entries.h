#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "publication_check.h"
#include "publication_reader.h"
#include "search_index.h"
#include "writer.h"

// The search entries of a publication as folivra-pack writes and describes them.
namespace folivra::pack {

// The entry pack adds after the author's files: the index, or the "not searchable" mark.
struct SearchEntry {
    // The entry's bytes, its pieces joined: the index's (some of them views of the image in the
    // builder's memory, kept here), or the mark's text alone.
    SearchEntryParts parts;
    std::unique_ptr<SearchIndexBuilder> index;
    std::vector<CheckFinding> warnings;  // pages whose text was dropped, in whole or in part
    std::size_t redirects = 0;           // pages left out that only send the reader elsewhere
};

// The bytes of an entry as pack lists it: from memory, or read from its file.
std::string ReadWriterEntry(const WriterEntry& entry);

// The store path of the entry that BuildSearchEntry makes.
std::string SearchEntryPath(bool leaveOut);

// Reads every HTML page among the entries (store paths in the code page, files on disk) and
// builds the index of all but those that only send the reader elsewhere; with leaveOut, the mark
// instead. progress hears the bytes of pages indexed so far and of all pages.
SearchEntry BuildSearchEntry(const std::vector<WriterEntry>& entries, bool leaveOut,
                             const ProgressCallback& progress = {});

struct SearchStatus {
    // OtherFormat: an index of another format version than this tool's, which the reader
    // packed with it reads.
    enum class State { Present, LeftOut, Missing, Damaged, OtherFormat };
    State state = State::Missing;
    std::uint64_t bytes = 0;  // of the index entry
    std::size_t pages = 0;    // in the index
    std::string problem;      // for Damaged and OtherFormat: the sentence that says why
};

// What a publication holds, the index checked as the reader checks it.
SearchStatus ReadSearchStatus(const Publication& publication);

// One line for info: "index of 12 pages, 34567 bytes", "left out …", "none", or the problem.
std::string SearchSummary(const SearchStatus& status);

// What check says about search: a missing or damaged index, and a button with command 15 in a
// publication packed with --no-search.
std::vector<CheckFinding> SearchFindings(const SearchStatus& status,
                                         const SettingsDocument& settings);

}  // namespace folivra::pack
