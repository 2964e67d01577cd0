// Feeds arbitrary bytes to the container reader as a whole container file: the trailer, the
// index and the extraction of the entries it lists. Only the reader's own errors may come out,
// and a failed extraction must leave the output stream as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "error.h"
#include "extract.h"
#include "file_index.h"
#include "trailer.h"

namespace {

constexpr std::size_t kMaxExtractions = 8;

void Extract(folivra::ByteSource& source, std::string_view storePath) {
    folivra::MemoryStream out(std::string("prefix"));
    out.Seek(3);
    bool found = false;
    try {
        found = folivra::ExtractEntry(source, storePath, out);
    } catch (const folivra::Error&) {
    }
    if (!found && (out.Bytes() != "prefix" || out.Position() != 3)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    folivra::BufferSource source(std::string_view(reinterpret_cast<const char*>(data), size));
    const folivra::TContainerTrailer trailer = folivra::ReadContainerTrailer(source);
    try {
        std::vector<std::string> lines;
        folivra::ReadFileIndex(source, lines);
    } catch (const folivra::Error&) {
    }
    Extract(source, "index.htm");
    try {
        // Look each listed key up again through its store path (the key behind the base path).
        const std::string prefix = folivra::LookupKey(trailer.BasePathText(), "");
        const auto entries = folivra::ReadIndexEntries(source);
        for (std::size_t i = 0; i < entries.size() && i < kMaxExtractions; ++i) {
            const std::string_view key = entries[i].key;
            if (key.starts_with(prefix)) Extract(source, key.substr(prefix.size()));
        }
    } catch (const folivra::Error&) {
    }
    return 0;
}
