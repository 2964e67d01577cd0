/*
 * Builds, checks and reads the stored form of a search index's database image: a header (mark,
 * version, image length, digest of the digest list), one SHA-256 digest per block, then each block
 * preceded by its key sync bytes. MakeSearchEntry and SearchEntryOf write that form, and
 * CheckSearchEntry verifies a whole entry held in memory and returns the image. IndexImage reads a
 * stored entry lazily through its EntryReader: its constructor checks the header and the list
 * once, then Read pulls each block through Block, which checks that block against its digest and
 * caches it.
 */
#include "index_image.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "error.h"
#include "key_sync.h"
#include "scrambler.h"
#include "search_index.h"
#include "search_messages.h"
#include "sha256.h"

namespace folivra {
namespace {

constexpr std::size_t kDigestSize = 32;

[[noreturn]] void Fail(std::string_view reason) {
    throw Error(messages::SearchIndexProblem(reason));
}

// The last byte is the most significant: the bytes 10 27 with width 2 give 0x2710; at + width must
// lie within bytes, which is not checked here.
std::uint64_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Appends value's lowest width bytes, least significant first, the inverse of ReadLittleEndian.
void WriteLittleEndian(std::string& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The digests of each block of an image, one after the other.
std::string BlockDigests(std::string_view image) {
    std::string digests;
    // The last block may be short; substr clips it to the bytes that remain.
    for (std::size_t at = 0; at < image.size(); at += kIndexBlockSize) {
        const Sha256Digest digest = Sha256Of(image.substr(at, kIndexBlockSize));
        digests.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    }
    return digests;
}

bool SameDigest(const Sha256Digest& digest, std::string_view expected) {
    return expected.size() == digest.size() &&
           std::memcmp(digest.data(), expected.data(), digest.size()) == 0;
}

// Where each part of an entry lies, from the image's length.
struct Layout {
    std::uint64_t imageSize = 0, blocks = 0;

    // With the 56-byte header and a 100,000-byte image: 2 blocks, ListEnd 120, BlockAt(0) 124,
    // BlockAt(1) 65,664, BlockSize(1) 34,464 and EntrySize 100,128, which is exactly where block 1
    // ends.
    explicit Layout(std::uint64_t size) : imageSize(size), blocks(IndexBlockCount(size)) {}
    std::uint64_t ListEnd() const { return kSearchHeaderSize + blocks * kDigestSize; }
    // Where block n's bytes begin, after its key bytes.
    std::uint64_t BlockAt(std::uint64_t n) const {
        return ListEnd() + n * (kKeySyncBytes + kIndexBlockSize) + kKeySyncBytes;
    }
    std::uint64_t BlockSize(std::uint64_t n) const {
        // n must be below blocks, or the subtraction wraps.
        return std::min<std::uint64_t>(kIndexBlockSize, imageSize - n * kIndexBlockSize);
    }
    std::uint64_t EntrySize() const { return ListEnd() + blocks * kKeySyncBytes + imageSize; }
};

// The layout an entry's header gives, after the mark, the version and the lengths were checked
// against the entry's size.
Layout CheckHeader(std::string_view header, std::uint64_t entrySize) {
    // Both the entry and the bytes given must hold a whole header before any field is read.
    if (entrySize < kSearchHeaderSize || header.size() < kSearchHeaderSize)
        Fail(messages::kIndexTooShort);
    const std::uint32_t version = SearchEntryVersion(header);
    if (version == 0) Fail(messages::kIndexNotAnIndex);
    if (version > kSearchFormatVersion) Fail(messages::IndexNewerVersion(version));
    if (version < kSearchFormatVersion) Fail(messages::IndexOlderVersion(version));
    // The image length is the 8 bytes at offset 16; the 4 bytes at offset 12 are written as zero
    // and not read.
    const std::uint64_t size = ReadLittleEndian(header, 16, 8);
    // The digests and key bytes take 36 bytes for every 65,536 of the image: no overflow below
    // the entry's size.
    if (size > entrySize || Layout(size).EntrySize() != entrySize) Fail(messages::kIndexTruncated);
    return Layout(size);
}

}  // namespace

std::uint64_t IndexBlockCount(std::uint64_t imageSize) {
    // Rounds up: 65,536 bytes make 1 block, 65,537 make 2, and 0 makes none.
    return imageSize / kIndexBlockSize + (imageSize % kIndexBlockSize != 0 ? 1 : 0);
}

std::uint32_t SearchEntryVersion(std::string_view entry) {
    // 0 means not an index: shorter than 12 bytes or without the mark; otherwise the version is
    // the 4 bytes at offset 8.
    if (entry.size() < 12 || entry.substr(0, kSearchIndexMark.size()) != kSearchIndexMark) return 0;
    return static_cast<std::uint32_t>(ReadLittleEndian(entry, 8, 4));
}

SearchEntryParts MakeSearchEntry(std::string_view image) {
    const Layout layout(image.size());
    const std::string digests = BlockDigests(image);
    SearchEntryParts parts;
    std::string& own = parts.own;
    // The digest of the digest list, written last, lies at offset 24, where readers look for it.
    own.append(kSearchIndexMark);
    WriteLittleEndian(own, kSearchFormatVersion, 4);
    WriteLittleEndian(own, 0, 4);
    WriteLittleEndian(own, image.size(), 8);
    const Sha256Digest digest = Sha256Of(digests);
    own.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    own.append(digests);
    // Each block's key bytes follow from the key that the bytes before them leave: after the
    // list, then after each block scrambled from the initial key.
    std::vector<std::uint8_t> scratch(std::max<std::size_t>(own.size(), kIndexBlockSize));
    // The running key after the header and the list; scratch is sized for the larger of the list
    // and one block, and only the returned key is used.
    std::uint16_t key = Scramble(reinterpret_cast<const std::uint8_t*>(own.data()), scratch.data(),
                                 own.size(), scrambler::kInitialKey);
    for (std::uint64_t n = 0; n < layout.blocks; ++n) {
        const std::array<char, kKeySyncBytes> sync = KeySyncBytes(key);
        own.append(sync.data(), sync.size());
        const std::string_view block =
            image.substr(n * kIndexBlockSize, static_cast<std::size_t>(layout.BlockSize(n)));
        key = Scramble(reinterpret_cast<const std::uint8_t*>(block.data()), scratch.data(),
                       block.size(), scrambler::kInitialKey);
    }
    // The views into own are taken only once own is complete, as appending could move its buffer
    // and leave earlier views dangling.
    const std::size_t listEnd = static_cast<std::size_t>(layout.ListEnd());
    parts.pieces.push_back(std::string_view(own).substr(0, listEnd));
    for (std::uint64_t n = 0; n < layout.blocks; ++n) {
        parts.pieces.push_back(
            std::string_view(own).substr(listEnd + n * kKeySyncBytes, kKeySyncBytes));
        parts.pieces.push_back(
            image.substr(n * kIndexBlockSize, static_cast<std::size_t>(layout.BlockSize(n))));
    }
    return parts;
}

std::string SearchEntryOf(std::string_view image) {
    std::string entry;
    for (const std::string_view piece : MakeSearchEntry(image).pieces) entry.append(piece);
    return entry;
}

std::string CheckSearchEntry(std::string_view entry) {
    const Layout layout = CheckHeader(entry, entry.size());
    const std::string_view digests =
        entry.substr(kSearchHeaderSize, layout.ListEnd() - kSearchHeaderSize);
    if (!SameDigest(Sha256Of(digests), entry.substr(24, kDigestSize))) {
        Fail(messages::kIndexDigestMismatch);
    }
    // Each block's key bytes must bring the running key back to the initial key, as the reader
    // reads each block with it.
    std::vector<std::uint8_t> scratch(kIndexBlockSize);
    // Scrambles in scratch-sized parts, so a list longer than one block still fits the buffer,
    // carrying the key from part to part.
    const auto scramble = [&](std::string_view bytes, std::uint16_t key) {
        for (std::size_t at = 0; at < bytes.size(); at += scratch.size()) {
            const std::string_view part = bytes.substr(at, scratch.size());
            key = Scramble(reinterpret_cast<const std::uint8_t*>(part.data()), scratch.data(),
                           part.size(), key);
        }
        return key;
    };
    std::uint16_t key = scramble(entry.substr(0, static_cast<std::size_t>(layout.ListEnd())),
                                 scrambler::kInitialKey);
    std::string image;
    image.reserve(static_cast<std::size_t>(layout.imageSize));
    for (std::uint64_t n = 0; n < layout.blocks; ++n) {
        const auto at = static_cast<std::size_t>(layout.BlockAt(n));
        // The four key bytes just before the block must take the current key to the initial key.
        if (scramble(entry.substr(at - kKeySyncBytes, kKeySyncBytes), key) !=
            scrambler::kInitialKey) {
            Fail(messages::kIndexDigestMismatch);
        }
        const std::string_view block =
            entry.substr(at, static_cast<std::size_t>(layout.BlockSize(n)));
        // The next block's key bytes continue from this block scrambled from the initial key.
        key = scramble(block, scrambler::kInitialKey);
        image.append(block);
    }
    // Finally each block is checked against its digest in the list, which was itself checked
    // against the header.
    if (BlockDigests(image) != digests) Fail(messages::kIndexDigestMismatch);
    return image;
}

IndexImage::IndexImage(std::uint64_t entrySize, EntryReader read) : read_(std::move(read)) {
    // Checked before reading, so the reader is never asked for a header the entry cannot hold.
    if (entrySize < kSearchHeaderSize) Fail(messages::kIndexTooShort);
    std::string header(kSearchHeaderSize, '\0');
    read_(0, header.size(), header.data(), KeyAtStart::Running);
    const Layout layout = CheckHeader(header, entrySize);
    size_ = layout.imageSize;
    // The list is 1/2048 of the image, which the store has checked against the file.
    digests_.resize(static_cast<std::size_t>(layout.ListEnd() - kSearchHeaderSize));
    read_(kSearchHeaderSize, digests_.size(), digests_.data(), KeyAtStart::Running);
    if (!SameDigest(Sha256Of(digests_), std::string_view(header).substr(24, kDigestSize)))
        Fail(messages::kIndexDigestMismatch);
    // One empty slot per block; Block fills each slot the first time that block is read.
    blocks_.resize(static_cast<std::size_t>(layout.blocks));
}

IndexImage::~IndexImage() = default;

const char* IndexImage::Block(std::uint64_t n) {
    // A block that matched stays cached until the image is destroyed; one that failed is not
    // stored, so a later read fetches and checks it again.
    if (blocks_[n]) return blocks_[n].get();
    const Layout layout(size_);
    const auto length = static_cast<std::size_t>(layout.BlockSize(n));
    auto block = std::make_unique_for_overwrite<char[]>(length);
    read_(layout.BlockAt(n), length, block.get(), KeyAtStart::Initial);
    if (!SameDigest(Sha256Of(std::string_view(block.get(), length)),
                    std::string_view(digests_).substr(n * kDigestSize, kDigestSize))) {
        // damaged_ is never reset, even if a later read of the same block matches.
        damaged_ = true;
        Fail(messages::kIndexDigestMismatch);
    }
    blocks_[n] = std::move(block);
    return blocks_[n].get();
}

void IndexImage::Read(std::uint64_t offset, std::size_t count, char* target) {
    // Testing offset > size_ first keeps size_ - offset from wrapping; zero bytes at the very end
    // are allowed.
    if (offset > size_ || count > size_ - offset) Fail(messages::kIndexTruncated);
    while (count > 0) {
        const std::uint64_t n = offset / kIndexBlockSize;
        const std::size_t at = offset % kIndexBlockSize;
        // Offset 65,000 with count 1,000 takes 536 bytes from block 0, then 464 from the start of
        // block 1.
        const std::size_t length = std::min(count, kIndexBlockSize - at);
        std::memcpy(target, Block(n) + at, length);
        offset += length;
        target += length;
        count -= length;
    }
}

}  // namespace folivra
