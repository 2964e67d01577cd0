#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block_hashes.h"
#include "byte_source.h"
#include "file_index.h"
#include "trailer.h"

namespace folivra {

// A container opened once: its trailer and parsed index, and the source its entries are read
// from. Lookups give exactly the entry and the errors of a fresh read of the trailer and the
// index. Thread safety: after construction everything is read-only except the table of key
// checkpoints, which a mutex guards, and the source, whose reads are positioned; so one
// container may serve streams on several threads at once.
class ContainerFile {
  public:
    // Reads the trailer and the index, with the errors of ReadFileIndex.
    explicit ContainerFile(std::shared_ptr<ByteSource> source, std::string path = {});

    const TContainerTrailer& Trailer() const { return trailer_; }
    const std::string& Path() const { return path_; }
    std::uint64_t Length() const { return source_->Length(); }
    // The entry a lookup of the store path finds (ParsedIndex::Lookup: the first line of its key,
    // none when that lists 0 bytes), or nullopt; throws the index's errors. Every reader of the
    // publication's files looks them up here, so a reserved store name (reserved_names.h) is
    // never found: no page or setting can ask for one.
    std::optional<IndexEntry> Find(std::string_view storePath) const;
    // The reader's own entry called name (stored as ReservedStoreName(name)), found by the same
    // rule as Find: the first line of its key, 0 bytes reading as missing.
    std::optional<IndexEntry> FindOwn(std::string_view name) const;
    // The first index line of the store path's key, even one of 0 bytes or a reserved name (the
    // tools' extract).
    std::optional<IndexEntry> FirstLineOf(std::string_view storePath) const;
    std::vector<IndexEntry> Entries() const { return index_->Entries(); }

    // Throws "<path> changed while it was being read" when the file was rewritten in place since
    // it was opened, so that no reader serves bytes of two versions.
    void CheckUnchanged() const;
    // Throws "Stream read error" unless the entry ends inside the store, before the trailer.
    void CheckInStore(const IndexEntry& entry) const;
    // Reads n stored bytes of the entry at offset (offset + n within the entry) and unscrambles
    // them with key, which must be the running key at offset; returns the key that follows.
    // Throws "Stream read error" when they lie outside the store or the file ends early.
    // OpenContainer has checked the file's identity just before a request's first read; a reader
    // that goes on reading later calls CheckUnchanged after each read.
    // When the publication has a usable block hash list, each block the bytes touch is checked
    // against it the first time it is read (a block read in part is read whole once for it), and
    // DamagedEntry is thrown, before any byte is handed out, for one that does not match.
    std::uint16_t ReadEntry(const IndexEntry& entry, std::uint64_t offset, std::uint64_t n,
                            std::uint16_t key, char* target) const;
    // The running key at offset within the entry. The key depends on every stored byte before
    // it, so it is computed from the nearest known key: the block hash list's key of the block
    // that holds offset, or else the nearest checkpoint (one per kCheckpointSpacing bytes,
    // remembered once passed), by unscrambling the stored bytes in between.
    std::uint16_t KeyAt(const IndexEntry& entry, std::uint64_t offset) const;

    // The block hash list: whether the publication has a usable one, and when it has one that
    // cannot be used (damaged, cut short, of another version, inconsistent with the index), the
    // sentence that says why (messages::BlockListUnusable); "" otherwise.
    bool HasBlockList() const { return blocks_ != nullptr; }
    std::uint32_t HashBlockSize() const { return blocks_ ? blocks_->BlockSize() : 0; }
    const std::string& BlockListProblem() const { return blockListProblem_; }
    // Whether the list covers the entry.
    bool IsListed(const IndexEntry& entry) const;
    // Checks every block of the entry not checked before; throws DamagedEntry for the first one
    // that does not match. Nothing happens for an entry the list does not cover.
    void CheckBlocks(const IndexEntry& entry) const;
    // The offsets within the entry of every block that does not match, each checked afresh
    // (verify); empty for an entry the list does not cover.
    std::vector<std::uint64_t> DamagedBlocks(const IndexEntry& entry) const;
    // Remembers the key at a checkpoint offset that a reader has passed.
    void NoteKey(const IndexEntry& entry, std::uint64_t offset, std::uint16_t key) const;

    static constexpr std::uint64_t kCheckpointSpacing = 1 << 20;

  private:
    void LoadBlockList();
    // ReadEntry without the block checks: the stored bytes, unscrambled.
    std::uint16_t ReadStored(const IndexEntry& entry, std::uint64_t offset, std::uint64_t n,
                             std::uint16_t key, char* target) const;
    void ReadRaw(const IndexEntry& entry, std::uint64_t offset, std::uint64_t n,
                 char* target) const;
    // Whether the block, read whole on its own, matches the list.
    bool BlockIsWhole(const IndexEntry& entry, const BlockList::Entry& listed,
                      std::uint64_t block) const;
    [[noreturn]] void ThrowDamaged(const IndexEntry& entry, std::uint64_t offset) const;

    std::shared_ptr<ByteSource> source_;
    std::string path_;
    TContainerTrailer trailer_;
    std::unique_ptr<const ParsedIndex> index_;
    std::unique_ptr<const BlockList> blocks_;
    std::string blockListProblem_;
    mutable std::mutex checkpointsMutex_;
    // Per entry position, the keys at offsets 0, spacing, 2 * spacing, ... known so far.
    mutable std::map<std::int64_t, std::vector<std::uint16_t>> checkpoints_;
};

// The container of a file, parsed once and kept while the file's identity (device, inode, size,
// modification time) stays the same; a changed or replaced file is read afresh. The path's
// identity is looked at on every call, unless it was found the same less than maxAge ago (the
// content scheme, whose requests come in bursts: see docs/platform.md); a file replaced within
// that time is seen once it has passed, and until then the file found before is read, whole.
// The most recent file is kept (a reader reads one publication). Safe to call from several
// threads. Throws the errors of ReadFileIndex; a failed read is not kept.
class ContainerCache {
  public:
    std::shared_ptr<const ContainerFile> Open(const std::string& path,
                                              std::chrono::steady_clock::duration maxAge = {});

  private:
    std::mutex mutex_;
    std::string path_;
    FileIdentity identity_;
    std::shared_ptr<const ContainerFile> container_;
    std::chrono::steady_clock::time_point checkedAt_;  // when the path last had that identity
};

// The same through one cache for the whole process, for the tools.
std::shared_ptr<const ContainerFile> OpenContainer(const std::string& path,
                                                   std::chrono::steady_clock::duration maxAge = {});

// Reads an entry from its start or from any offset, unscrambling as it goes; holds only the
// running key and position, never the entry's bytes. One stream is used by one thread at a time.
class EntryStream {
  public:
    EntryStream(std::shared_ptr<const ContainerFile> container, IndexEntry entry);

    std::uint64_t Size() const { return static_cast<std::uint64_t>(entry_.size); }
    std::uint64_t Position() const { return position_; }
    // Moves to position (at most Size()); the key is found on the next read.
    void Seek(std::uint64_t position);
    // Copies up to count bytes from the position; 0 at the end. Throws Error when the container
    // cannot be read or was rewritten in place meanwhile.
    std::size_t Read(void* buffer, std::size_t count);

  private:
    std::shared_ptr<const ContainerFile> container_;
    IndexEntry entry_;
    std::uint64_t position_ = 0;
    std::optional<std::uint16_t> key_;  // the running key at position_, once known
    bool readBefore_ = false;
};

}  // namespace folivra
