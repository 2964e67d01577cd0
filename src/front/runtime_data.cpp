#include "runtime_data.h"

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_d_forceIgnoreChecksum
#include <zstd.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "container_file.h"
#include "error.h"
#include "front_messages.h"
#include "packed_file.h"
#include "sha256.h"

namespace folivra {
namespace {

// The runtime's bytes go through three threads in large blocks: one decompresses, one hashes,
// and the caller's takes them (writes them out), each working on its own block at the same
// time. The blocks are used in turn, so the memory stays bounded.
constexpr std::size_t kBlockSize = 512 * 1024;
constexpr std::size_t kBlocks = 6;

struct Block {
    std::vector<char> bytes;
    std::size_t used = 0;
};

// Blocks passed from one thread to the next, in order.
class Channel {
  public:
    // False when the channel was cancelled: the receiving side gave up.
    bool Push(Block block) {
        const std::lock_guard lock(mutex_);
        if (cancelled_) return false;
        blocks_.push_back(std::move(block));
        changed_.notify_all();
        return true;
    }
    // The next block; false once the sending side has closed the channel and every block was
    // taken, or when it was cancelled.
    bool Pop(Block& block) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !blocks_.empty() || closed_ || cancelled_; });
        if (cancelled_ || blocks_.empty()) return false;
        block = std::move(blocks_.front());
        blocks_.pop_front();
        return true;
    }
    // No more blocks: error, when set, says why.
    void Close(std::exception_ptr error) {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        error_ = error;
        changed_.notify_all();
    }
    void Cancel() {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }
    std::exception_ptr Error() {
        const std::lock_guard lock(mutex_);
        return error_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;
    bool closed_ = false;
    bool cancelled_ = false;
    std::exception_ptr error_;
};

PackedFileDamaged Damaged() {
    return PackedFileDamaged(std::string(front_messages::kRuntimeDamaged));
}

// A runtime's programs and libraries compress to about a third of their size; none expands from
// its data entry by more than this. A manifest claiming more describes a bomb, whose bytes would
// fill the disk before the digest could tell.
constexpr std::uint64_t kMostExpansion = 32;

// The frame's own word on its size, where it gives one, must be the manifest's.
void CheckDeclaredSize(const char* frame, std::size_t size, const RuntimeManifest& manifest) {
    const unsigned long long declared = ZSTD_getFrameContentSize(frame, size);
    if (declared == ZSTD_CONTENTSIZE_ERROR) throw Damaged();
    if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared != manifest.size) throw Damaged();
}

// Takes empty blocks from free, fills them with the entry's decompressed bytes and passes them
// on; closes out with the error that ended the data early, if any.
void Decompress(const ContainerFile& container, const IndexEntry& data,
                const RuntimeManifest& manifest, Channel& free, Channel& out) {
    try {
        EntryStream stream(
            std::shared_ptr<const ContainerFile>(&container, [](const ContainerFile*) {}), data);
        const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(),
                                                                           ZSTD_freeDCtx);
        if (!context) throw Error("out of memory");
        // The digest covers every byte: the frame's own checksum would only repeat it.
        ZSTD_DCtx_setParameter(context.get(), ZSTD_d_forceIgnoreChecksum, ZSTD_d_ignoreChecksum);
        std::vector<char> in(ZSTD_DStreamInSize());
        ZSTD_inBuffer input{in.data(), 0, 0};
        std::uint64_t total = 0;
        std::size_t hint = 1;  // 0 once a frame is decoded and flushed whole
        bool readAll = false;
        bool atEnd = false;
        while (!atEnd) {
            Block block;
            if (!free.Pop(block)) return;
            ZSTD_outBuffer output{block.bytes.data(), block.bytes.size(), 0};
            while (output.pos < output.size) {
                if (readAll && hint == 0) {
                    atEnd = true;
                    break;
                }
                if (input.pos == input.size && !readAll) {
                    const bool first = total == 0 && output.pos == 0 && input.size == 0;
                    input.size = stream.Read(in.data(), in.size());
                    input.pos = 0;
                    readAll = input.size == 0;
                    if (readAll) continue;
                    if (first) CheckDeclaredSize(in.data(), input.size, manifest);
                }
                // Once everything is read, what the decompressor still holds is flushed.
                const std::size_t before = output.pos;
                hint = ZSTD_decompressStream(context.get(), &output, &input);
                if (ZSTD_isError(hint)) throw Damaged();
                if (readAll && output.pos == before) {
                    atEnd = true;
                    break;
                }
            }
            if (output.pos > manifest.size - total) throw Damaged();  // more than listed
            total += output.pos;
            block.used = output.pos;
            if (!out.Push(std::move(block))) return;
        }
        if (hint != 0 || total != manifest.size) throw Damaged();
        out.Close(nullptr);
    } catch (...) {
        out.Close(std::current_exception());
    }
}

// Hashes the blocks on their way; closes out with an error unless the data ended whole and
// the digest matches.
void Hash(const RuntimeManifest& manifest, Channel& in, Channel& out) {
    try {
        Sha256 digest;
        const std::string lines = RuntimeFileLines(manifest);
        digest.Update(lines.data(), lines.size());
        Block block;
        while (in.Pop(block)) {
            digest.Update(block.bytes.data(), block.used);
            if (!out.Push(std::move(block))) return;
        }
        if (const std::exception_ptr error = in.Error()) std::rethrow_exception(error);
        if (digest.HexDigest() != manifest.digest) throw Damaged();
        out.Close(nullptr);
    } catch (...) {
        out.Close(std::current_exception());
    }
}

}  // namespace

void ReadRuntimeData(const ContainerFile& container, const IndexEntry& data,
                     const RuntimeManifest& manifest,
                     const std::function<void(std::string_view bytes)>& take) {
    container.CheckInStore(data);
    if (manifest.size / kMostExpansion > static_cast<std::uint64_t>(data.size)) throw Damaged();
    Channel free;
    Channel decompressed;
    Channel hashed;
    for (std::size_t i = 0; i < kBlocks; ++i) free.Push({std::vector<char>(kBlockSize), 0});
    std::thread decompressing(Decompress, std::cref(container), std::cref(data),
                              std::cref(manifest), std::ref(free), std::ref(decompressed));
    // Whatever ends this function, the threads are stopped and waited for first.
    struct Stop {
        Channel* channels[3];
        std::thread* threads[2];
        ~Stop() {
            for (Channel* channel : channels) channel->Cancel();
            for (std::thread* thread : threads) {
                if (thread->joinable()) thread->join();
            }
        }
    };
    std::thread hashing;
    const Stop stop{{&free, &decompressed, &hashed}, {&decompressing, &hashing}};
    hashing = std::thread(Hash, std::cref(manifest), std::ref(decompressed), std::ref(hashed));
    Block block;
    while (hashed.Pop(block)) {
        take(std::string_view(block.bytes.data(), block.used));
        free.Push(std::move(block));
    }
    if (const std::exception_ptr error = hashed.Error()) std::rethrow_exception(error);
}

}  // namespace folivra
