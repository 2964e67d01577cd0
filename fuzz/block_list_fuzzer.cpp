// Feeds arbitrary bytes to the reader as a publication's block hash list, in a container of two
// entries (a page of one block and a file of two), and reads the entries whole, in parts and from
// seek positions. Only the reader's own errors may come out, and whatever a read hands out must be
// the entry's real bytes: a list that does not hold together is not used, and a block that does
// not match it is never handed out. The first input byte's bit 0 stores the list with its own
// hash made right (so that the fuzzer gets past it), bit 1 flips one stored byte of the entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "block_hashes.h"
#include "byte_source.h"
#include "container_file.h"
#include "error.h"
#include "file_index.h"
#include "reserved_names.h"
#include "scrambler.h"
#include "sha256.h"
#include "trailer.h"

namespace {

std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * seed + i / 253);
    return bytes;
}

const std::string& Page() {
    static const std::string page = Pattern(100, 3);
    return page;
}
const std::string& Medium() {
    static const std::string medium = Pattern(70'000, 7);
    return medium;
}

std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    folivra::Scramble(data, data, bytes.size(), folivra::scrambler::kInitialKey);
    return bytes;
}

// "#!" + index + the page, the medium and the list, scrambled, + trailer.
std::string ContainerWith(const std::string& list, bool flip, std::size_t flipAt) {
    const std::string index = "a.htm|100\r\nb.bin|70000\r\n" +
                              folivra::ReservedStoreName(folivra::kBlockHashesName) + "|" +
                              std::to_string(list.size()) + "\r\n";
    std::string bytes = "#!" + Scrambled(index);
    std::string entries = Scrambled(Page()) + Scrambled(Medium());
    if (flip) entries[flipAt % entries.size()] ^= 0x20;
    bytes += entries + Scrambled(list);
    folivra::TContainerTrailer trailer;
    trailer.StoreOffset = 2;
    trailer.IndexSize = static_cast<std::int32_t>(index.size());
    const auto tail = trailer.Serialize();
    return bytes.append(tail.begin(), tail.end());
}

// Reads n bytes at offset of the entry through the container; a successful read must give the
// entry's own bytes, unless they were damaged and there is no list to tell.
void ReadAndCompare(const folivra::ContainerFile& container, const folivra::IndexEntry& entry,
                    const std::string& plain, std::uint64_t offset, std::uint64_t n,
                    bool mustMatch) {
    std::string bytes(n, '\0');
    try {
        const std::uint16_t key = container.KeyAt(entry, offset);
        container.ReadEntry(entry, offset, n, key, bytes.data());
    } catch (const folivra::Error&) {
        return;
    }
    if (mustMatch && bytes != std::string_view(plain).substr(offset, n)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string list(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((flags & 1) != 0 && list.size() >= 64) {
        const folivra::Sha256Digest digest = folivra::Sha256Of(std::string_view(list).substr(64));
        std::memcpy(list.data() + 32, digest.data(), digest.size());
    }
    const bool flip = (flags & 2) != 0;
    const std::string bytes = ContainerWith(list, flip, size * 131);
    folivra::BufferSource source(bytes);
    try {
        const folivra::ContainerFile container(
            std::shared_ptr<folivra::ByteSource>(&source, [](folivra::ByteSource*) {}));
        const std::vector<folivra::IndexEntry> entries = container.Entries();
        const std::string* plains[] = {&Page(), &Medium()};
        const bool mustMatch = container.HasBlockList() || !flip;
        for (std::size_t i = 0; i < 2; ++i) {
            const folivra::IndexEntry& entry = entries[i];
            const std::string& plain = *plains[i];
            try {
                container.CheckBlocks(entry);
            } catch (const folivra::DamagedEntry&) {
            }
            if (container.DamagedBlocks(entry).size() > 2) __builtin_trap();
            // From a seek position inside a block, across a block's end, and whole.
            const std::uint64_t at = (size * 977) % plain.size();
            ReadAndCompare(container, entry, plain, at,
                           std::min<std::uint64_t>(4096, plain.size() - at), mustMatch);
            ReadAndCompare(container, entry, plain, 0, plain.size(), mustMatch);
        }
    } catch (const folivra::Error&) {
    }
    return 0;
}
