#include "extract.h"

#include <memory>
#include <optional>

#include "byte_source.h"
#include "container_file.h"
#include "error.h"
#include "scrambler.h"

namespace folivra {

namespace {

bool ExtractIndexEntry(const ContainerFile& container, const std::optional<IndexEntry>& entry,
                       MemoryStream& out) {
    if (!entry) return false;
    container.CheckInStore(*entry);  // before the stream grows by the entry's size
    const auto size = static_cast<std::uint64_t>(entry->size);
    // The scrambled bytes go straight into the stream's buffer and are unscrambled there; a
    // damaged entry leaves the stream as it was.
    try {
        out.WriteInPlace(size, [&](char* target) {
            container.ReadEntry(*entry, 0, size, scrambler::kInitialKey, target);
        });
    } catch (const DamagedEntry&) {
        return false;
    }
    return true;
}

}  // namespace

bool ExtractEntry(const ContainerFile& container, std::string_view storePath, MemoryStream& out) {
    return ExtractIndexEntry(container, container.Find(storePath), out);
}

bool ExtractOwnEntry(const ContainerFile& container, std::string_view name, MemoryStream& out) {
    return ExtractIndexEntry(container, container.FindOwn(name), out);
}

// The source belongs to the caller: the container borrows it for this one call.
bool ExtractEntry(ByteSource& source, std::string_view storePath, MemoryStream& out) {
    const ContainerFile container(std::shared_ptr<ByteSource>(&source, [](ByteSource*) {}));
    return ExtractEntry(container, storePath, out);
}

// The trailer and the index are read once per file and kept while the file stays the same
// (OpenContainer); each call gives what a fresh read would give.
bool ExtractEntry(const std::string& exePath, const std::string& storePath, MemoryStream& out) {
    return ExtractEntry(*OpenContainer(exePath), storePath, out);
}

}  // namespace folivra
