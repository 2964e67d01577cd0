#include "index_image.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "error.h"
#include "search_index.h"
#include "search_messages.h"
#include "sha256.h"

namespace folivra {
namespace {

constexpr std::size_t kDigestSize = 32;

[[noreturn]] void Fail(std::string_view reason) {
    throw Error(messages::SearchIndexProblem(reason));
}

std::uint64_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

void WriteLittleEndian(std::string& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The digests of each block of an image, one after the other.
std::string BlockDigests(std::string_view image) {
    std::string digests;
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

// Where the image begins in an entry and how long it is, after the mark, the version and the
// lengths were checked against the entry's size.
struct Layout {
    std::uint64_t imageOffset = 0, imageSize = 0;
};

Layout CheckHeader(std::string_view header, std::uint64_t entrySize) {
    if (entrySize < kSearchHeaderSize || header.size() < kSearchHeaderSize)
        Fail(messages::kIndexTooShort);
    const std::uint32_t version = SearchEntryVersion(header);
    if (version == 0) Fail(messages::kIndexNotAnIndex);
    if (version > kSearchFormatVersion) Fail(messages::IndexNewerVersion(version));
    if (version < kSearchFormatVersion) Fail(messages::IndexOlderVersion(version));
    const std::uint64_t size = ReadLittleEndian(header, 16, 8);
    const std::uint64_t room = entrySize - kSearchHeaderSize;
    // The digests take 32 bytes for every 65,536 of the image: never an overflow below room.
    if (size > room || IndexBlockCount(size) * kDigestSize != room - size)
        Fail(messages::kIndexTruncated);
    return {kSearchHeaderSize + IndexBlockCount(size) * kDigestSize, size};
}

}  // namespace

std::uint64_t IndexBlockCount(std::uint64_t imageSize) {
    return imageSize / kIndexBlockSize + (imageSize % kIndexBlockSize != 0 ? 1 : 0);
}

std::uint32_t SearchEntryVersion(std::string_view entry) {
    if (entry.size() < 12 || entry.substr(0, kSearchIndexMark.size()) != kSearchIndexMark) return 0;
    return static_cast<std::uint32_t>(ReadLittleEndian(entry, 8, 4));
}

std::string SearchEntryHeader(std::string_view image) {
    const std::string digests = BlockDigests(image);
    std::string header(kSearchIndexMark);
    WriteLittleEndian(header, kSearchFormatVersion, 4);
    WriteLittleEndian(header, 0, 4);
    WriteLittleEndian(header, image.size(), 8);
    const Sha256Digest digest = Sha256Of(digests);
    header.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    return header + digests;
}

std::string_view CheckSearchEntry(std::string_view entry) {
    const Layout layout = CheckHeader(entry, entry.size());
    const std::string_view digests =
        entry.substr(kSearchHeaderSize, layout.imageOffset - kSearchHeaderSize);
    if (!SameDigest(Sha256Of(digests), entry.substr(24, kDigestSize)) ||
        BlockDigests(entry.substr(layout.imageOffset)) != digests) {
        Fail(messages::kIndexDigestMismatch);
    }
    return entry.substr(layout.imageOffset);
}

IndexImage::IndexImage(std::uint64_t entrySize, EntryReader read) : read_(std::move(read)) {
    if (entrySize < kSearchHeaderSize) Fail(messages::kIndexTooShort);
    std::string header(kSearchHeaderSize, '\0');
    read_(0, header.size(), header.data());
    const Layout layout = CheckHeader(header, entrySize);
    size_ = layout.imageSize;
    imageOffset_ = layout.imageOffset;
    // The list is 1/2048 of the image, which the store has checked against the file.
    digests_.resize(imageOffset_ - kSearchHeaderSize);
    read_(kSearchHeaderSize, digests_.size(), digests_.data());
    if (!SameDigest(Sha256Of(digests_), std::string_view(header).substr(24, kDigestSize)))
        Fail(messages::kIndexDigestMismatch);
    blocks_.resize(IndexBlockCount(size_));
}

IndexImage::~IndexImage() = default;

const char* IndexImage::Block(std::uint64_t n) {
    if (blocks_[n]) return blocks_[n].get();
    const std::uint64_t begin = n * kIndexBlockSize;
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(kIndexBlockSize, size_ - begin));
    auto block = std::make_unique<char[]>(length);
    read_(imageOffset_ + begin, length, block.get());
    if (!SameDigest(Sha256Of(std::string_view(block.get(), length)),
                    std::string_view(digests_).substr(n * kDigestSize, kDigestSize))) {
        damaged_ = true;
        Fail(messages::kIndexDigestMismatch);
    }
    blocks_[n] = std::move(block);
    return blocks_[n].get();
}

void IndexImage::Read(std::uint64_t offset, std::size_t count, char* target) {
    if (offset > size_ || count > size_ - offset) Fail(messages::kIndexTruncated);
    while (count > 0) {
        const std::uint64_t n = offset / kIndexBlockSize;
        const std::size_t at = offset % kIndexBlockSize;
        const std::size_t length = std::min(count, kIndexBlockSize - at);
        std::memcpy(target, Block(n) + at, length);
        offset += length;
        target += length;
        count -= length;
    }
}

}  // namespace folivra
