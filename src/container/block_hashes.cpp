/*
 * Writes and reads the block hash list laid out in block_hashes.h. BlockHashWriter is fed the
 * entries in store order: BeginEntry notes each non-empty entry's position, size and first block
 * number, Scramble hashes the plain bytes block by block and stores the running key at each
 * block's start, and Finish builds the header, entry table and block records and then fills in the
 * body digest. BlockList::Parse checks that same layout, and the index, before keeping the bytes;
 * its other methods then serve lookups of entries, per-block keys and digests, and checked flags.
 */
#include "block_hashes.h"

#include <algorithm>
#include <cstring>

#include "messages.h"
#include "scrambler.h"

namespace folivra {
namespace {

constexpr std::string_view kMark = "FVBLOCKS";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kEntrySize = 24;
constexpr std::size_t kBlockRecordSize = 2 + 32;
constexpr std::size_t kDigestAt = 32;
constexpr std::uint32_t kSmallestBlock = 4 * 1024;
constexpr std::uint32_t kLargestBlock = 16 * 1024 * 1024;

// Little-endian, low byte first: 0x0102 at width 2 appends 0x02 then 0x01.
void PutUnsigned(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i));
}

// The caller must make sure that [at, at + width) lies within bytes; no bound is checked here.
std::uint64_t GetUnsigned(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint64_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

// Rounds up: 65537 bytes in 65536-byte blocks give 2 blocks, 65536 give 1, and 0 give 0.
std::uint64_t BlocksOf(std::uint64_t size, std::uint32_t blockSize) {
    return size / blockSize + (size % blockSize != 0 ? 1 : 0);
}

// The list's own check, over everything behind its header.
Sha256Digest BodyDigest(std::string_view list) {
    return Sha256Of(list.substr(kHeaderSize));
}

}  // namespace

// Empty entries add nothing, as BeginEntry does not list them. One entry of 100000 bytes in 64 KiB
// blocks gives 64 + 24 + 2 * 34 = 156.
std::uint64_t BlockListSize(const std::vector<std::uint64_t>& entrySizes, std::uint32_t blockSize) {
    std::uint64_t size = kHeaderSize;
    for (const std::uint64_t entry : entrySizes) {
        if (entry != 0) size += kEntrySize + BlocksOf(entry, blockSize) * kBlockRecordSize;
    }
    return size;
}

// The first block number counts the records written so far, which is right only when every earlier
// entry has had all its bytes. The position advances even for an empty entry, so later positions
// stay counted from the first entry.
void BlockHashWriter::BeginEntry(std::uint64_t size) {
    if (size != 0) {
        entries_.push_back({nextPosition_, size, blocks_.size() / kBlockRecordSize});
    }
    nextPosition_ += size;
    left_ = size;
    inBlock_ = 0;
}

// The bytes are cut at block boundaries, and each piece is hashed before it is scrambled in place.
// A block ends when full or at the entry's last byte, so 70000 bytes in 65536-byte blocks give
// pieces of 65536 and 4464 and two records.
std::uint16_t BlockHashWriter::Scramble(std::uint8_t* bytes, std::size_t n, std::uint16_t key) {
    std::size_t done = 0;
    while (done < n) {
        if (inBlock_ == 0) PutUnsigned(blocks_, key, 2);  // the key at the block's first byte
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(n - done, blockSize_ - inBlock_));
        block_.Update(bytes + done, part);
        key = folivra::Scramble(bytes + done, bytes + done, part, key);
        done += part;
        inBlock_ += part;
        // The min keeps left_ from wrapping below zero when more bytes come than BeginEntry
        // announced.
        left_ -= std::min<std::uint64_t>(left_, part);
        if (inBlock_ == blockSize_ || left_ == 0) EndBlock();
    }
    return key;
}

// The 32-byte digest follows the 2-byte key written at the block's start, completing its 34-byte
// record.
void BlockHashWriter::EndBlock() {
    const Sha256Digest digest = block_.Digest();
    blocks_.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    inBlock_ = 0;
}

// The digest slot at offset 32 is first left as zeros; it lies in the header, outside what
// BodyDigest hashes, so it is filled in only after everything behind it has been appended.
std::string BlockHashWriter::Finish() {
    std::string list(kMark);
    PutUnsigned(list, kVersion, 4);
    PutUnsigned(list, blockSize_, 4);
    PutUnsigned(list, entries_.size(), 8);
    PutUnsigned(list, blocks_.size() / kBlockRecordSize, 8);
    list.append(kHeaderSize - list.size(), '\0');  // the digest, once the rest is there
    for (const Listed& entry : entries_) {
        PutUnsigned(list, entry.position, 8);
        PutUnsigned(list, entry.size, 8);
        PutUnsigned(list, entry.firstBlock, 8);
    }
    list += blocks_;
    const Sha256Digest digest = BodyDigest(list);
    std::memcpy(list.data() + kDigestAt, digest.data(), digest.size());
    return list;
}

// Each count is checked against the list's real length before anything is sized by it, and each
// listed entry against the index, so that a damaged list is never used (and never read out of
// bounds): the publication then reads as one without a list.
std::unique_ptr<const BlockList> BlockList::Parse(std::string bytes,
                                                  const std::vector<IndexEntry>& index,
                                                  std::int64_t firstPosition,
                                                  std::int64_t listPosition, std::string& problem) {
    const std::string_view view = bytes;
    if (view.size() < kHeaderSize) {
        problem = messages::kBlockListShort;
        return nullptr;
    }
    if (view.substr(0, kMark.size()) != kMark) {
        problem = messages::kBlockListNoMark;
        return nullptr;
    }
    const std::uint64_t version = GetUnsigned(view, 8, 4);
    if (version != kVersion) {
        problem = messages::BlockListVersion(version, kVersion);
        return nullptr;
    }
    auto list = std::unique_ptr<BlockList>(new BlockList);
    list->blockSize_ = static_cast<std::uint32_t>(GetUnsigned(view, 12, 4));
    const std::uint64_t entryCount = GetUnsigned(view, 16, 8);
    list->blockCount_ = GetUnsigned(view, 24, 8);
    const std::uint32_t blockSize = list->blockSize_;
    // Cannot wrap: the size was found to be at least kHeaderSize above.
    const std::uint64_t room = view.size() - kHeaderSize;
    // Only a power of two shares no bits with itself minus one: 65536 & 65535 is 0.
    if (blockSize < kSmallestBlock || blockSize > kLargestBlock ||
        (blockSize & (blockSize - 1)) != 0) {
        problem = messages::BlockListBlockSize(blockSize);
        return nullptr;
    }
    // The entry count is bounded first so that entryCount * 24 cannot overflow and the subtraction
    // cannot go below zero; then the block count, so that its product is bounded too; then the
    // lengths must add up exactly. For one entry and two blocks the room is 24 + 2 * 34 = 92.
    if (entryCount > room / kEntrySize ||
        list->blockCount_ > (room - entryCount * kEntrySize) / kBlockRecordSize ||
        room != entryCount * kEntrySize + list->blockCount_ * kBlockRecordSize) {
        problem = messages::kBlockListLength;
        return nullptr;
    }
    // The list's own digest is compared only once its length is known to be right.
    if (std::memcmp(BodyDigest(view).data(), view.data() + kDigestAt, 32) != 0) {
        problem = messages::kBlockListOwnHash;
        return nullptr;
    }
    // The index's entries that must be listed: every one with bytes, but the list.
    std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    for (const IndexEntry& line : index) {
        if (line.size != 0 && line.position != listPosition) {
            expected.emplace_back(line.position, line.size);
        }
    }
    if (expected.size() != entryCount) {
        problem = messages::BlockListEntryCount(entryCount, expected.size());
        return nullptr;
    }
    std::uint64_t nextBlock = 0;
    // Entries must come in the index's order, with positions counted from firstPosition, and each
    // first block must equal the running total. Blocks are thus contiguous, with neither gaps nor
    // overlaps.
    for (std::size_t i = 0; i < entryCount; ++i) {
        const std::size_t at = kHeaderSize + i * kEntrySize;
        const std::uint64_t position = GetUnsigned(view, at, 8);
        const Entry entry{GetUnsigned(view, at + 8, 8), GetUnsigned(view, at + 16, 8)};
        const auto [indexPosition, indexSize] = expected[i];
        if (position != static_cast<std::uint64_t>(indexPosition - firstPosition) ||
            entry.size != static_cast<std::uint64_t>(indexSize) || entry.firstBlock != nextBlock) {
            problem = messages::BlockListEntryNotInIndex(i + 1);
            return nullptr;
        }
        nextBlock += BlocksOf(entry.size, blockSize);
        list->entries_.emplace_back(indexPosition, entry);
    }
    // Together with the exact length above, this means the block records fill the list to its end.
    if (nextBlock != list->blockCount_) {
        problem = messages::BlockListBlockCount(list->blockCount_);
        return nullptr;
    }
    list->blocksAt_ = kHeaderSize + entryCount * kEntrySize;
    // One flag per block, all false at first, since make_unique value-initializes the array.
    list->checked_ = std::make_unique<std::atomic<bool>[]>(list->blockCount_);
    // The bytes are kept only once every check has passed; on any failure they are dropped with
    // the call.
    list->bytes_ = std::move(bytes);
    return list;
}

// Binary search, which relies on entries_ being ascending by position. Both the position and the
// size must match, or nullptr is returned.
const BlockList::Entry* BlockList::Find(const IndexEntry& entry) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), entry.position,
                         [](const std::pair<std::int64_t, Entry>& listed, std::int64_t position) {
                             return listed.first < position;
                         });
    if (found == entries_.end() || found->first != entry.position ||
        found->second.size != static_cast<std::uint64_t>(entry.size)) {
        return nullptr;
    }
    return &found->second;
}

std::uint64_t BlockList::BlockCount(const Entry& entry) const {
    return BlocksOf(entry.size, blockSize_);
}

// block must be below BlockCount(entry); nothing here checks that.
const char* BlockList::BlockRecord(const Entry& entry, std::uint64_t block) const {
    return bytes_.data() + blocksAt_ + (entry.firstBlock + block) * kBlockRecordSize;
}

std::uint16_t BlockList::KeyOf(const Entry& entry, std::uint64_t block) const {
    return static_cast<std::uint16_t>(
        GetUnsigned(std::string_view(BlockRecord(entry, block), 2), 0, 2));
}

// plain must be the whole block, since a short or longer piece has another digest.
bool BlockList::Matches(const Entry& entry, std::uint64_t block, std::string_view plain) const {
    const Sha256Digest digest = Sha256Of(plain);
    return std::memcmp(digest.data(), BlockRecord(entry, block) + 2, digest.size()) == 0;
}

bool BlockList::Checked(const Entry& entry, std::uint64_t block) const {
    // Acquire pairs with the release in MarkChecked, so a thread that sees true also sees what was
    // written before the flag was set.
    return checked_[entry.firstBlock + block].load(std::memory_order_acquire);
}

void BlockList::MarkChecked(const Entry& entry, std::uint64_t block) const {
    checked_[entry.firstBlock + block].store(true, std::memory_order_release);
}

}  // namespace folivra
