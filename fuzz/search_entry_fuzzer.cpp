// Feeds arbitrary bytes to the search index entry's checks, as the reader and verify run them:
// first as a whole entry (header and block digests checked before SQLite sees anything); then as
// the database image of an entry whose digests match, as a hostile publication would write it,
// opened (its schema, row counts and sizes checked) and searched. Only the index's own errors may
// come out, an accepted entry's database is whole, and every use ends within its bounds.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "error.h"
#include "search_index.h"

namespace {

void ExpectIndexError(const folivra::Error& error) {
    if (std::string_view(error.what()).rfind("The search index ", 0) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        // An accepted entry's image makes an entry that gives the same image back.
        const std::string image = folivra::CheckSearchEntry(bytes);
        if (folivra::CheckSearchEntry(folivra::SearchEntryOf(image)) != image) __builtin_trap();
    } catch (const folivra::Error& error) {
        ExpectIndexError(error);
    }
    const std::string entry = folivra::SearchEntryOf(bytes);
    const folivra::SearchBounds bounds{.open = std::chrono::milliseconds(2000),
                                       .query = std::chrono::milliseconds(500),
                                       .memory = std::uint64_t{64} << 20};
    try {
        const folivra::SearchIndex index(entry, bounds);
        for (const char* typed : {"a", "the", "folivra index", "東京", "東京大学", "x\"*"}) {
            for (const folivra::SearchHit& hit : index.Search(typed, 10)) {
                if (hit.title.size() > 1024 || hit.snippet.size() > 1024) __builtin_trap();
            }
        }
    } catch (const folivra::Error& error) {
        ExpectIndexError(error);
    }
    return 0;
}
