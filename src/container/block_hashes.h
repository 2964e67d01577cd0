#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_index.h"
#include "sha256.h"

// The block hash list: how a publication knows that it is whole. folivra-pack hashes every entry's
// plain bytes (as the reader unscrambles them) in blocks and stores the list as the reader's own
// entry ".folivra/block-hashes" (reserved_names.h), behind every other entry; the list carries a
// hash of its own. The container format does not change, and a reader that does not know the
// entry ignores it. docs/format.md, "Block hashes".
//
//   offset   width  field
//        0       8  mark "FVBLOCKS"
//        8       4  format version, unsigned little-endian: 1
//       12       4  block size B, unsigned: a power of two from 4 KiB to 16 MiB (pack: 64 KiB)
//       16       8  number of listed entries e, unsigned
//       24       8  number of blocks b, unsigned
//       32      32  SHA-256 of every byte of the list from offset 64 to its end
//       64    24 e  the entries in store order, each: its position counted from the first
//                   entry's (StoreOffset + IndexSize), its size, its first block's number
//                   (8 bytes each, unsigned); an entry of n bytes has ceil(n / B) blocks
// 64 + 24 e   34 b  the blocks in order, each: the scrambler's running key at the block's first
//                   byte (2 bytes), and the SHA-256 of the block's plain bytes
//
// Every entry of the index with a size other than 0 is listed, except the list itself. The keys
// let the reader unscramble a block without the bytes before it, so a damaged byte spoils only
// its own block, and a seek costs one block at most.
namespace folivra {

inline constexpr std::string_view kBlockHashesName = "block-hashes";
// 64 KiB: a typical page, style sheet or small picture is one block, so that checking it reads
// nothing beyond the entry; a seek into a medium reads at most one block more than it serves; and
// the list costs 34 bytes per 64 KiB (0.05%).
inline constexpr std::uint32_t kHashBlockSize = 64 * 1024;

// The list's size for entries of these sizes (in store order, the list's own not among them).
std::uint64_t BlockListSize(const std::vector<std::uint64_t>& entrySizes,
                            std::uint32_t blockSize = kHashBlockSize);

// Makes the list while the entries are scrambled, one after the other, in store order.
class BlockHashWriter {
  public:
    explicit BlockHashWriter(std::uint32_t blockSize = kHashBlockSize) : blockSize_(blockSize) {}
    // The next entry of the store, of size bytes (an entry of 0 bytes is not listed).
    void BeginEntry(std::uint64_t size);
    // Scrambles the next n plain bytes of the entry in place from key, hashing them first;
    // returns the key that follows (as Scramble does).
    std::uint16_t Scramble(std::uint8_t* bytes, std::size_t n, std::uint16_t key);
    // The list of every entry begun; each must have been given all of its bytes.
    std::string Finish();

  private:
    struct Listed {
        std::uint64_t position;
        std::uint64_t size;
        std::uint64_t firstBlock;
    };
    void EndBlock();

    const std::uint32_t blockSize_;
    std::vector<Listed> entries_;
    std::string blocks_;  // 34 bytes a block, as they are stored
    std::uint64_t nextPosition_ = 0;
    std::uint64_t left_ = 0;     // bytes of the current entry still to come
    std::uint64_t inBlock_ = 0;  // bytes of the current block hashed so far
    Sha256 block_;
};

// A list read from a publication and checked against its index: usable only when it is whole
// and consistent. Remembers which blocks have been checked. Thread safety: Checked and MarkChecked
// are safe from several threads; everything else is read-only.
class BlockList {
  public:
    struct Entry {
        std::uint64_t size = 0;
        std::uint64_t firstBlock = 0;
    };

    // The list's bytes, the index's lines (with their positions), the position of the first
    // entry, where the store ends and where the list itself lies. nullopt, with the reason in
    // problem, for a list that cannot be used: of another version or mark, cut short or too long,
    // with a wrong hash of its own, or listing entries that the index does not hold (or missing
    // some it does).
    static std::unique_ptr<const BlockList> Parse(std::string bytes,
                                                  const std::vector<IndexEntry>& index,
                                                  std::int64_t firstPosition,
                                                  std::int64_t listPosition, std::string& problem);

    // The listed entry at this position with this size, or nullptr.
    const Entry* Find(const IndexEntry& entry) const;
    std::uint32_t BlockSize() const { return blockSize_; }
    std::uint64_t BlockCount(const Entry& entry) const;
    // The running key at the first byte of the entry's block.
    std::uint16_t KeyOf(const Entry& entry, std::uint64_t block) const;
    // Whether plain is the block's plain bytes (all of them).
    bool Matches(const Entry& entry, std::uint64_t block, std::string_view plain) const;
    bool Checked(const Entry& entry, std::uint64_t block) const;
    void MarkChecked(const Entry& entry, std::uint64_t block) const;

  private:
    BlockList() = default;
    const char* BlockRecord(const Entry& entry, std::uint64_t block) const;

    std::string bytes_;
    std::uint32_t blockSize_ = kHashBlockSize;
    std::size_t blocksAt_ = 0;  // where the block records begin in bytes_
    std::uint64_t blockCount_ = 0;
    std::vector<std::pair<std::int64_t, Entry>> entries_;  // by absolute position, ascending
    std::unique_ptr<std::atomic<bool>[]> checked_;
};

}  // namespace folivra
