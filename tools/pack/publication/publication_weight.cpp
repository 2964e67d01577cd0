/*
 * Splits a publication's bytes into parts by reading only the container's index and the headers of
 * packed entries. WeighPublication counts the bytes in front of the store, sorts each entry into
 * one part by its path under the base path, and gives whatever the front and the entries do not
 * cover to the rest. Total adds up the seven parts.
 */
#include "publication_weight.h"

#include <string>
#include <string_view>

#include "container_file.h"
#include "error.h"
#include "extract.h"
#include "file_index.h"
#include "flash_player_files.h"
#include "memory_stream.h"
#include "packed_file.h"
#include "reserved_names.h"
#include "runtime_manifest.h"
#include "runtime_names.h"
#include "search_names.h"

namespace folivra::pack {

namespace {

void Add(PartWeight& part, std::uint64_t stored, std::uint64_t unpacked) {
    part.stored += stored;
    part.unpacked += unpacked;
}

// The unpacked length of a packed entry, or its stored length when it has no readable header.
std::uint64_t UnpackedSize(const ContainerFile& container, const IndexEntry& entry) {
    try {
        return PackedFileSize(container, entry);
    } catch (const Error&) {
        return static_cast<std::uint64_t>(entry.size);
    }
}

bool Names(std::string_view own, std::string_view name) {
    // Compares an entry's path after the reserved folder with name's reserved store name, in the
    // same LookupKey form and with its folder cut off the same way.
    return own == LookupKey("", ReservedStoreName(name)).substr(kReservedFolder.size());
}

// The portable runtime's files, unpacked: the sum its manifest gives; 0 when it cannot be read.
std::uint64_t RuntimeFilesSize(const ContainerFile& container) {
    try {
        MemoryStream text;
        if (!ExtractOwnEntry(container, RuntimeEntryName(kManifestEntry), text)) return 0;
        return ParseRuntimeManifest(text.Bytes()).size;
    } catch (const Error&) {
        return 0;
    }
}

}  // namespace

PartWeight PublicationWeight::Total() const {
    PartWeight total;
    for (const PartWeight* part : {&front, &reader, &player, &runtime, &search, &author, &rest}) {
        Add(total, part->stored, part->unpacked);
    }
    return total;
}

PublicationWeight WeighPublication(const ContainerFile& container) {
    PublicationWeight weight;
    const auto storeOffset = static_cast<std::uint64_t>(container.Trailer().StoreOffset);
    // Everything in front of the store counts the same stored and unpacked.
    Add(weight.front, storeOffset, storeOffset);
    const std::string prefix = LookupKey(container.Trailer().BasePathText(), "");
    std::uint64_t entries = 0;
    const std::string playerFolder = LookupKey("", kFlashPlayerFolder);
    for (const IndexEntry& entry : container.Entries()) {
        const auto size = static_cast<std::uint64_t>(entry.size);
        entries += size;
        const std::string path =
            entry.key.starts_with(prefix) ? entry.key.substr(prefix.size()) : entry.key;
        if (!IsReservedStoreName(path)) {
            Add(weight.author, size, size);
            continue;
        }
        const std::string_view own = std::string_view(path).substr(kReservedFolder.size());
        if (Names(own, RuntimeEntryName(kReaderEntry))) {
            Add(weight.reader, size, UnpackedSize(container, entry));
        } else if (Names(own, RuntimeEntryName(kManifestEntry))) {
            Add(weight.runtime, size, size);
        } else if (Names(own, RuntimeEntryName(kFilesEntry))) {
            weight.runtime.stored += size;  // unpacked: the manifest's size, below
        } else if (own.starts_with(playerFolder)) {
            const bool packed = own.ends_with(".zst");
            // Only the player's ".zst" files are read as packed; its other entries count at their
            // stored size.
            Add(weight.player, size, packed ? UnpackedSize(container, entry) : size);
        } else if (Names(own, kSearchIndexEntry) || Names(own, kNotSearchableEntry)) {
            Add(weight.search, size, size);
        } else {
            Add(weight.rest, size, size);
        }
    }
    // The runtime's data unpacks to the sum its manifest gives. That sum is added once, and only
    // when some runtime entry is stored.
    if (weight.runtime.stored > 0) weight.runtime.unpacked += RuntimeFilesSize(container);
    const std::uint64_t used = storeOffset + entries;
    // This covers the index, the trailer and any gap. With a 10000-byte file, a 2000-byte front
    // and entries summing 7500, the rest gains 500; the amount is clamped to 0 when front and
    // entries add up to more than the file.
    const std::uint64_t overhead = container.Length() > used ? container.Length() - used : 0;
    Add(weight.rest, overhead, overhead);
    return weight;
}

}  // namespace folivra::pack
