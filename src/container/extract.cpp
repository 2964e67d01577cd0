#include "extract.h"

#include <optional>

#include "byte_source.h"
#include "error.h"
#include "file_index.h"
#include "messages.h"
#include "scrambler.h"
#include "trailer.h"

namespace folivra {
namespace {

// The entry with the key, or nullopt; the index text is released before the entry is read.
std::optional<IndexEntry> FindEntry(ByteSource& source, std::string_view storePath) {
    const TContainerTrailer trailer = ReadContainerTrailer(source);
    const std::string index = ReadIndexText(source, trailer);
    return FindIndexEntry(index, std::int64_t{trailer.StoreOffset} + trailer.IndexSize,
                          LookupKey(trailer.BasePathText(), storePath));
}

}  // namespace

bool ExtractEntry(ByteSource& source, std::string_view storePath, MemoryStream& out) {
    const std::optional<IndexEntry> entry = FindEntry(source, storePath);
    if (!entry || entry->size == 0) return false;
    // An entry must end inside the store, before the trailer.
    const auto position = static_cast<std::uint64_t>(entry->position);
    const auto size = static_cast<std::uint64_t>(entry->size);
    if (!ByteSource::Fits(position, size, StoreEnd(source))) {
        throw Error(std::string(messages::kStreamReadError));
    }
    // The scrambled bytes go straight into the stream's buffer and are unscrambled there.
    out.WriteInPlace(size, [&](char* target) {
        source.ReadAt(position, size, target);
        auto* bytes = reinterpret_cast<std::uint8_t*>(target);
        Unscramble(bytes, bytes, size, scrambler::kInitialKey);
    });
    return true;
}

bool ExtractEntry(const std::string& exePath, const std::string& storePath, MemoryStream& out) {
    FileSource source(exePath);
    return ExtractEntry(source, storePath, out);
}

}  // namespace folivra
