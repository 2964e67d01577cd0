// Feeds arbitrary bytes to the search index entry's header check, as the reader and verify run
// it before SQLite sees the database: only the index's own errors may come out, and an accepted
// entry's database is exactly the bytes behind the header.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "error.h"
#include "search_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view entry(reinterpret_cast<const char*>(data), size);
    try {
        const std::string_view image = folivra::CheckSearchEntry(entry);
        if (image.data() != entry.data() + folivra::kSearchHeaderSize ||
            image.size() != size - folivra::kSearchHeaderSize) {
            __builtin_trap();
        }
    } catch (const folivra::Error& error) {
        if (std::string_view(error.what()).rfind("The search index ", 0) != 0) __builtin_trap();
    }
    return 0;
}
