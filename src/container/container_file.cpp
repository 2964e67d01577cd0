/*
 * Reads a container's entries: the constructor reads the trailer, then the index, then the
 * optional block hash list, and every later read goes through ReadEntry, which unscrambles stored
 * bytes with a running 16-bit key and checks each listed block against its hash the first time it
 * is read. The key at any offset depends on the bytes before it, so KeyAt rebuilds it from a
 * block's listed key or from a remembered checkpoint, which readers add through NoteKey under a
 * mutex. ContainerCache keeps the most recently opened container per path and file identity.
 * EntryStream keeps a position and running key, asking KeyAt after a seek and ReadEntry for the
 * bytes.
 */
#include "container_file.h"

#include <algorithm>
#include <chrono>

#include "error.h"
#include "messages.h"
#include "reserved_names.h"
#include "scrambler.h"

namespace folivra {
namespace {

// The index ends at StoreOffset + IndexSize, summed in 64 bits; that end is where the store ends
// and the trailer begins.
std::unique_ptr<const ParsedIndex> ParseIndexOf(ByteSource& source,
                                                const TContainerTrailer& trailer) {
    return std::make_unique<const ParsedIndex>(
        ReadIndexText(source, trailer), std::int64_t{trailer.StoreOffset} + trailer.IndexSize);
}

}  // namespace

// The members are initialised in their declaration order, so trailer_ is read before index_ is
// parsed from it.
ContainerFile::ContainerFile(std::shared_ptr<ByteSource> source, std::string path)
    : source_(std::move(source)),
      path_(std::move(path)),
      trailer_(ReadContainerTrailer(*source_)),
      index_(ParseIndexOf(*source_, trailer_)) {
    // Runs last because the list is checked against index_'s entries; it never throws.
    LoadBlockList();
}

// A list that cannot be read or does not hold together is left unused: the publication reads as
// one without a list, and verify tells why.
void ContainerFile::LoadBlockList() {
    try {
        // No entry leaves blocks_ null and blockListProblem_ empty: a publication without a list.
        const std::optional<IndexEntry> entry = FindOwn(kBlockHashesName);
        if (!entry) return;
        CheckInStore(*entry);  // before anything is sized by it
        std::string bytes(static_cast<std::size_t>(entry->size), '\0');
        // Read with the initial key and without block checks, since blocks_ is not set yet.
        ReadStored(*entry, 0, bytes.size(), scrambler::kInitialKey, bytes.data());
        std::string problem;
        // Parse returns null and fills problem when the list does not fit the entries or the
        // store's end.
        blocks_ = BlockList::Parse(std::move(bytes), index_->Entries(),
                                   std::int64_t{trailer_.StoreOffset} + trailer_.IndexSize,
                                   entry->position, problem);
        if (!blocks_) blockListProblem_ = messages::BlockListUnusable(problem);
    } catch (const Error& error) {
        // A read failure, such as the list lying past the store, is reported the same way as a
        // list that fails to parse.
        blockListProblem_ =
            messages::BlockListUnusable(messages::BlockListUnreadable(error.what()));
    }
}

std::optional<IndexEntry> ContainerFile::Find(std::string_view storePath) const {
    // Reserved names are refused before the index is consulted, even when the index holds them.
    if (IsReservedStoreName(storePath)) return std::nullopt;
    return index_->Lookup(LookupKey(trailer_.BasePathText(), storePath));
}

std::optional<IndexEntry> ContainerFile::FindOwn(std::string_view name) const {
    return index_->Lookup(LookupKey(trailer_.BasePathText(), ReservedStoreName(name)));
}

std::optional<IndexEntry> ContainerFile::FirstLineOf(std::string_view storePath) const {
    return index_->FirstLineOf(LookupKey(trailer_.BasePathText(), storePath));
}

void ContainerFile::CheckInStore(const IndexEntry& entry) const {
    // The negative checks come first because casting a negative position or size to unsigned would
    // give a huge value.
    if (entry.position < 0 || entry.size < 0 ||
        !ByteSource::Fits(static_cast<std::uint64_t>(entry.position),
                          static_cast<std::uint64_t>(entry.size), StoreEnd(*source_))) {
        throw Error(std::string(messages::kStreamReadError));
    }
}

void ContainerFile::CheckUnchanged() const {
    if (source_->Changed()) throw Error(messages::ContainerChanged(FileNameForMessages(path_)));
}

void ContainerFile::ReadRaw(const IndexEntry& entry, std::uint64_t offset, std::uint64_t n,
                            char* target) const {
    CheckInStore(entry);
    // The requested range must lie inside the entry, not only inside the store.
    if (!ByteSource::Fits(offset, n, static_cast<std::uint64_t>(entry.size))) {
        throw Error(std::string(messages::kStreamReadError));
    }
    source_->ReadAt(static_cast<std::uint64_t>(entry.position) + offset, n, target);
}

std::uint16_t ContainerFile::ReadStored(const IndexEntry& entry, std::uint64_t offset,
                                        std::uint64_t n, std::uint16_t key, char* target) const {
    ReadRaw(entry, offset, n, target);
    auto* bytes = reinterpret_cast<std::uint8_t*>(target);
    // Unscrambles in place and returns the key after the last byte.
    return Unscramble(bytes, bytes, n, key);
}

// Block by block: each starts from the list's key, and one that has not been checked yet is
// hashed where it lies in target when it is read whole, or read whole on its own otherwise.
std::uint16_t ContainerFile::ReadEntry(const IndexEntry& entry, std::uint64_t offset,
                                       std::uint64_t n, std::uint16_t key, char* target) const {
    const BlockList::Entry* listed = blocks_ ? blocks_->Find(entry) : nullptr;
    // Without a list, or for an entry it does not cover, the bytes are only unscrambled.
    if (listed == nullptr) return ReadStored(entry, offset, n, key, target);
    ReadRaw(entry, offset, n, target);
    const std::uint64_t blockSize = blocks_->BlockSize();
    const auto size = static_cast<std::uint64_t>(entry.size);
    for (std::uint64_t at = offset; at < offset + n;) {
        // Example with 4096-byte blocks, offset 5000, n 10000: block 1 is read from 5000 to 8192
        // with the caller's key and, being partial, checked by BlockIsWhole; block 2 (8192 to
        // 12288) restarts from its listed key and is hashed in place; block 3 is partial again.
        const std::uint64_t block = at / blockSize;
        const std::uint64_t start = block * blockSize;
        const std::uint64_t end = std::min(start + blockSize, size);
        const std::uint64_t partEnd = std::min(end, offset + n);
        // Scrambling restarts at each block with the list's key, which is why a block can be read
        // alone.
        if (at == start) key = blocks_->KeyOf(*listed, block);
        auto* part = reinterpret_cast<std::uint8_t*>(target + (at - offset));
        key = Unscramble(part, part, partEnd - at, key);
        if (!blocks_->Checked(*listed, block)) {
            const bool whole = at == start && partEnd == end;
            const bool matches =
                whole ? blocks_->Matches(*listed, block,
                                         {reinterpret_cast<const char*>(part), end - start})
                      : BlockIsWhole(entry, *listed, block);
            if (!matches) ThrowDamaged(entry, start);
            // Remembered so that later reads of this block skip the hash.
            blocks_->MarkChecked(*listed, block);
        }
        at = partEnd;
    }
    return key;
}

bool ContainerFile::BlockIsWhole(const IndexEntry& entry, const BlockList::Entry& listed,
                                 std::uint64_t block) const {
    const std::uint64_t start = block * blocks_->BlockSize();
    // The last block is shorter when the entry size is not a multiple of the block size.
    const std::uint64_t n = std::min<std::uint64_t>(blocks_->BlockSize(),
                                                    static_cast<std::uint64_t>(entry.size) - start);
    std::string plain(static_cast<std::size_t>(n), '\0');
    // ReadStored, not ReadEntry, so checking one block never triggers further block checks.
    ReadStored(entry, start, n, blocks_->KeyOf(listed, block), plain.data());
    return blocks_->Matches(listed, block, plain);
}

void ContainerFile::ThrowDamaged(const IndexEntry& entry, std::uint64_t offset) const {
    // The prefix is the key of an empty store path; stripping it leaves the store path for the
    // message.
    const std::string prefix = LookupKey(trailer_.BasePathText(), "");
    const std::string_view key = entry.key;
    const std::string_view name = key.starts_with(prefix) ? key.substr(prefix.size()) : key;
    throw DamagedEntry(messages::EntryDamaged(name, offset), offset);
}

bool ContainerFile::IsListed(const IndexEntry& entry) const {
    return blocks_ && blocks_->Find(entry) != nullptr;
}

void ContainerFile::CheckBlocks(const IndexEntry& entry) const {
    const BlockList::Entry* listed = blocks_ ? blocks_->Find(entry) : nullptr;
    if (listed == nullptr) return;
    for (std::uint64_t block = 0; block < blocks_->BlockCount(*listed); ++block) {
        // Blocks already checked by earlier reads are not hashed again.
        if (blocks_->Checked(*listed, block)) continue;
        if (!BlockIsWhole(entry, *listed, block)) ThrowDamaged(entry, block * blocks_->BlockSize());
        blocks_->MarkChecked(*listed, block);
    }
}

std::vector<std::uint64_t> ContainerFile::DamagedBlocks(const IndexEntry& entry) const {
    std::vector<std::uint64_t> damaged;
    const BlockList::Entry* listed = blocks_ ? blocks_->Find(entry) : nullptr;
    if (listed == nullptr) return damaged;
    for (std::uint64_t block = 0; block < blocks_->BlockCount(*listed); ++block) {
        // Unlike CheckBlocks, this ignores and does not set the checked marks, and collects every
        // bad block instead of stopping at the first.
        if (!BlockIsWhole(entry, *listed, block)) damaged.push_back(block * blocks_->BlockSize());
    }
    return damaged;
}

std::uint16_t ContainerFile::KeyAt(const IndexEntry& entry, std::uint64_t offset) const {
    std::uint64_t at = 0;
    std::uint16_t key = scrambler::kInitialKey;
    const BlockList::Entry* listed = blocks_ ? blocks_->Find(entry) : nullptr;
    // An offset equal to the size has no block, so it falls back to the checkpoints.
    if (listed != nullptr && offset < static_cast<std::uint64_t>(entry.size)) {
        const std::uint64_t block = offset / blocks_->BlockSize();
        at = block * blocks_->BlockSize();
        key = blocks_->KeyOf(*listed, block);
    } else {
        const std::lock_guard lock(checkpointsMutex_);
        const auto found = checkpoints_.find(entry.position);
        if (found != checkpoints_.end() && !found->second.empty()) {
            // Clamped to the last known checkpoint: with 1 MiB spacing and keys for 0 and 1 MiB,
            // offset 3.5 MiB starts from 1 MiB.
            const std::size_t index =
                std::min<std::uint64_t>(offset / kCheckpointSpacing, found->second.size() - 1);
            at = index * kCheckpointSpacing;
            key = found->second[index];
        }
    }
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<char> scratch(
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, offset - at)));
    while (at < offset) {
        // Stop at each checkpoint so that it can be remembered.
        const std::uint64_t nextCheckpoint = (at / kCheckpointSpacing + 1) * kCheckpointSpacing;
        // Each step ends at the chunk size, the offset or the next checkpoint, whichever comes
        // first.
        const std::uint64_t n = std::min<std::uint64_t>({kChunk, offset - at, nextCheckpoint - at});
        // Going through ReadEntry means the skipped bytes are block-checked too.
        key = ReadEntry(entry, at, n, key, scratch.data());
        at += n;
        if (at % kCheckpointSpacing == 0) NoteKey(entry, at, key);
    }
    // Every key but the initial one was computed from the file's bytes, here or earlier: it is
    // used only while the file is still the one it was computed from.
    if (offset != 0) CheckUnchanged();
    return key;
}

void ContainerFile::NoteKey(const IndexEntry& entry, std::uint64_t offset,
                            std::uint16_t key) const {
    if (offset % kCheckpointSpacing != 0) return;
    const std::lock_guard lock(checkpointsMutex_);
    std::vector<std::uint16_t>& keys = checkpoints_[entry.position];
    // Slot 0 always holds the initial key, so keys[i] is the key at i times the spacing.
    if (keys.empty()) keys.push_back(scrambler::kInitialKey);
    // Only the next checkpoint in order is appended; one beyond it (keys size 1, offset 2 MiB) is
    // dropped so the vector stays gap-free.
    if (offset / kCheckpointSpacing == keys.size()) keys.push_back(key);
}

// The identity is taken from the open file, so that the kept index and the bytes read through
// it always belong to one file, even when the path is replaced in between.
std::shared_ptr<const ContainerFile> ContainerCache::Open(
    const std::string& path, std::chrono::steady_clock::duration maxAge) {
    const auto now = std::chrono::steady_clock::now();  // taken before the path is looked at
    {
        const std::lock_guard lock(mutex_);
        // Within maxAge of the last check the kept container is returned without looking at the
        // path.
        if (container_ && path_ == path && now - checkedAt_ < maxAge) return container_;
    }
    FileIdentity identity;
    // Looked up outside the lock; a failure leaves known false and forces a fresh open.
    const bool known = IdentityOfPath(path, identity);
    {
        const std::lock_guard lock(mutex_);
        if (known && container_ && path_ == path && identity_ == identity) {
            checkedAt_ = now;
            return container_;
        }
    }
    // Opened outside the lock, so two threads may both open; the later one to store replaces the
    // other.
    auto source = std::make_shared<FileSource>(path);
    const FileIdentity opened = source->Identity();
    auto container = std::make_shared<const ContainerFile>(std::move(source), path);
    const std::lock_guard lock(mutex_);
    path_ = path;
    identity_ = opened;
    container_ = container;
    checkedAt_ = now;
    return container;
}

std::shared_ptr<const ContainerFile> OpenContainer(const std::string& path,
                                                   std::chrono::steady_clock::duration maxAge) {
    // A function-local static, initialised once even with concurrent first calls.
    static ContainerCache cache;
    return cache.Open(path, maxAge);
}

EntryStream::EntryStream(std::shared_ptr<const ContainerFile> container, IndexEntry entry)
    : container_(std::move(container)), entry_(std::move(entry)) {}

void EntryStream::Seek(std::uint64_t position) {
    position = std::min(position, Size());
    // Seeking to the current position keeps the known key; any other position forgets it.
    if (position != position_) key_.reset();
    position_ = position;
}

std::size_t EntryStream::Read(void* buffer, std::size_t count) {
    const std::uint64_t n = std::min<std::uint64_t>(count, Size() - position_);
    if (n == 0) return 0;
    // Found only when needed, so a seek followed by no read costs nothing.
    if (!key_) key_ = container_->KeyAt(entry_, position_);
    auto* target = static_cast<char*>(buffer);
    std::uint16_t key = *key_;  // taken over only when every byte was read
    std::uint64_t done = 0;
    while (done < n) {
        // Read up to each checkpoint, so that a later seek can start there.
        const std::uint64_t at = position_ + done;
        const std::uint64_t nextCheckpoint =
            (at / ContainerFile::kCheckpointSpacing + 1) * ContainerFile::kCheckpointSpacing;
        const std::uint64_t part = std::min(n - done, nextCheckpoint - at);
        // Each part ends at the next checkpoint, so the key there can be noted.
        key = container_->ReadEntry(entry_, at, part, key, target + done);
        done += part;
        // A part ending off a checkpoint is ignored by NoteKey.
        container_->NoteKey(entry_, at + part, key);
    }
    // The request's first read follows the identity check of its start; later ones check again.
    if (readBefore_) container_->CheckUnchanged();
    readBefore_ = true;
    // Position and key advance only after every part was read and checked; a throw leaves the
    // stream where it was.
    key_ = key;
    position_ += n;
    return static_cast<std::size_t>(n);
}

}  // namespace folivra
