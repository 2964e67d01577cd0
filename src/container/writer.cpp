#include "writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <unordered_map>

#include "block_hashes.h"
#include "error.h"
#include "file_index.h"
#include "messages.h"
#include "reserved_names.h"
#include "scrambler.h"
#include "thread_priority.h"
#include "trailer.h"

namespace folivra {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// Positions and sizes are signed 32-bit values.
constexpr std::uint64_t kMaxContainer = std::numeric_limits<std::int32_t>::max();

void CheckStorePath(std::string_view storePath) {
    if (storePath.find('|') != std::string_view::npos) {
        throw Error(messages::StorePathHasBar(storePath));
    }
    if (storePath.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw Error(messages::StorePathHasLineEnd(storePath));
    }
}

std::uint64_t FileLength(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uint64_t length = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        throw Error(messages::CouldNotBeOpened(path.string()));
    }
    return length;
}

// An entry's bytes chunk by chunk, scrambled from the initial key when asked to (and then hashed
// first, when given a list to hash them into): exactly size bytes from its file, or bytes held in
// memory, in one piece or several. It can stop between two chunks and go on later.
class EntryChunks {
  public:
    EntryChunks(const WriterEntry& entry, bool scramble, BlockHashWriter* hashes = nullptr)
        : scramble_(scramble), hashes_(hashes) {
        if (hashes_ != nullptr) hashes_->BeginEntry(entry.size);
        if (entry.bytes) {
            pieces_ = {*entry.bytes};
            return;
        }
        source_ = entry.source;
        size_ = entry.size;
        file_.open(source_, std::ios::binary);
        if (!file_) throw Error(messages::CouldNotBeOpened(source_.string()));
    }
    explicit EntryChunks(std::vector<std::string_view> pieces, BlockHashWriter* hashes = nullptr)
        : scramble_(true), hashes_(hashes), pieces_(std::move(pieces)) {
        if (hashes_ == nullptr) return;
        std::uint64_t size = 0;
        for (const std::string_view piece : pieces_) size += piece.size();
        hashes_->BeginEntry(size);
    }

    // The next chunk; false at the end, once a file is known to end there too.
    bool Next(std::string& chunk) {
        if (file_.is_open() ? !NextFromFile(chunk) : !NextFromPieces(chunk)) return false;
        if (scramble_) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(chunk.data());
            key_ = hashes_ != nullptr ? hashes_->Scramble(bytes, chunk.size(), key_)
                                      : Scramble(bytes, bytes, chunk.size(), key_);
        }
        return true;
    }

  private:
    bool NextFromFile(std::string& chunk) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size_ - done_, kChunk));
        if (n == 0) {
            if (file_.peek() != std::char_traits<char>::eof()) {
                throw Error(messages::FileChangedWhilePacking(source_.string()));
            }
            return false;
        }
        chunk.resize(n);
        file_.read(chunk.data(), static_cast<std::streamsize>(n));
        if (file_.gcount() != static_cast<std::streamsize>(n)) {
            throw Error(messages::FileChangedWhilePacking(source_.string()));
        }
        done_ += n;
        return true;
    }
    bool NextFromPieces(std::string& chunk) {
        chunk.clear();
        while (chunk.size() < kChunk && piece_ < pieces_.size()) {
            const std::string_view rest = pieces_[piece_].substr(static_cast<std::size_t>(done_));
            const std::size_t n = std::min(rest.size(), kChunk - chunk.size());
            chunk.append(rest.substr(0, n));
            done_ += n;
            if (done_ == pieces_[piece_].size()) {
                ++piece_;
                done_ = 0;
            }
        }
        return !chunk.empty();
    }

    const bool scramble_;
    BlockHashWriter* const hashes_;
    std::filesystem::path source_;
    std::uint64_t size_ = 0;
    std::ifstream file_;
    std::vector<std::string_view> pieces_;
    std::size_t piece_ = 0;
    std::uint64_t done_ = 0;  // of the file, or of the piece
    std::uint16_t key_ = scrambler::kInitialKey;
};

// Writes to out and tells progress how many bytes it has written so far, of total.
class Output {
  public:
    explicit Output(std::ostream& out) : out_(out) {}

    void Report(ProgressCallback progress, std::uint64_t total) {
        progress_ = std::move(progress);
        total_ = total;
    }
    void Write(const char* bytes, std::size_t n) {
        out_.write(bytes, static_cast<std::streamsize>(n));
        if (!out_) throw Error(std::string(messages::kStreamWriteError));
        written_ += n;
        if (progress_) progress_(written_, total_);
    }
    void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
    // Writes the next chunk that chunks give; false at their end.
    bool WriteNext(EntryChunks& chunks) {
        if (!chunks.Next(buffer_)) return false;
        Write(buffer_);
        return true;
    }
    // Writes what the chunks give, to the end.
    void WriteAll(EntryChunks chunks) {
        while (WriteNext(chunks)) {
        }
    }

  private:
    std::ostream& out_;
    ProgressCallback progress_;
    std::uint64_t total_ = 0;
    std::uint64_t written_ = 0;
    std::string buffer_;
};

// What writing a container needs to know before its first byte, found by the checks that refuse
// a container before anything is written.
struct Plan {
    std::string index;  // plain
    std::uint64_t programSize = 0;
    std::uint64_t total = 0;  // the container's length
};

Plan PlanContainer(const std::filesystem::path& readerProgram, std::string_view basePath,
                   std::string_view signature, const std::vector<WriterEntry>& entries,
                   std::size_t lateLines) {
    if (signature.size() >= TContainerTrailer::kTextFieldSize) {
        throw Error(messages::SignatureTooLong());
    }
    Plan plan;
    plan.index = BuildIndexText(basePath, entries, lateLines);
    plan.programSize = FileLength(readerProgram);
    plan.total = plan.programSize + plan.index.size() + TContainerTrailer::kSize;
    for (const WriterEntry& entry : entries) {
        if (entry.bytes && entry.bytes->size() != entry.size) {
            throw Error(messages::FileChangedWhilePacking(entry.storePath));
        }
        plan.total += std::min(entry.size, kMaxContainer + 1);  // cannot overflow 64 bits
    }
    if (plan.total > kMaxContainer) throw Error(messages::ContainerTooLarge(plan.total));
    return plan;
}

std::string Scrambled(std::string index) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(index.data());
    Scramble(bytes, bytes, index.size(), scrambler::kInitialKey);
    return index;
}

void WriteTrailer(Output& output, const Plan& plan, std::string_view basePath,
                  std::string_view signature) {
    TContainerTrailer trailer;
    trailer.StoreOffset = static_cast<std::int32_t>(plan.programSize);
    trailer.IndexSize = static_cast<std::int32_t>(plan.index.size());
    trailer.BasePath = TContainerTrailer::TextField(basePath);
    trailer.Signature = TContainerTrailer::TextField(signature);
    const auto bytes = trailer.Serialize();
    output.Write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An entry made while the others are written has its size written with this many digits: enough
// for any size below 2 GiB.
constexpr std::size_t kLateSizeDigits = 10;
// A ContainerWriter's late entries: the one the caller makes, and the block hash list.
constexpr std::size_t kLateEntries = 2;

}  // namespace

std::string BuildIndexText(std::string_view basePath, const std::vector<WriterEntry>& entries,
                           std::size_t lateLines) {
    // Every index line begins with the base path, so it must not break a line either.
    if (basePath.find('|') != std::string_view::npos)
        throw Error(messages::BasePathHasBar(basePath));
    if (basePath.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw Error(messages::BasePathHasLineEnd(basePath));
    if (basePath.size() >= TContainerTrailer::kTextFieldSize)
        throw Error(messages::BasePathTooLong());
    std::unordered_map<std::string, const std::string*> seen;
    std::string index;
    for (const WriterEntry& entry : entries) {
        CheckStorePath(entry.storePath);
        std::string key = LookupKey(basePath, entry.storePath);
        const bool late = static_cast<std::size_t>(&entries.back() - &entry) < lateLines;
        index.append(IndexLine(key, entry.size, late ? kLateSizeDigits : 0));
        const auto [it, fresh] = seen.emplace(std::move(key), &entry.storePath);
        if (!fresh) throw Error(messages::DuplicateLookupKey(*it->second, entry.storePath));
    }
    return index;
}

// What a ContainerWriter writes, and how far it has got.
struct ContainerWriter::Work {
    Work(std::ostream& out, std::filesystem::path program, std::string base, std::string sign,
         std::vector<WriterEntry> files)
        : stream(out),
          output(out),
          readerProgram(std::move(program)),
          basePath(std::move(base)),
          signature(std::move(sign)),
          entries(std::move(files)) {}

    // Writes the entries before the late ones from where writing stopped, until handOver is set
    // (checked between chunks) or all are written.
    void WriteEntries(const std::atomic<bool>* handOver) {
        for (; next + kLateEntries < entries.size(); ++next, current.reset()) {
            if (!current) current = std::make_unique<EntryChunks>(entries[next], true, &hashes);
            do {
                if (handOver != nullptr && *handOver) return;
            } while (output.WriteNext(*current));
        }
    }

    std::ostream& stream;
    Output output;
    const std::filesystem::path readerProgram;
    const std::string basePath;
    const std::string signature;
    std::vector<WriterEntry> entries;  // the late ones' sizes and bytes come at Finish
    Plan plan;                         // the late entries counted as empty
    BlockHashWriter hashes;
    std::size_t next = 0;  // the entry being written
    std::unique_ptr<EntryChunks> current;
};

ContainerWriter::ContainerWriter(std::ostream& out, std::filesystem::path readerProgram,
                                 std::string basePath, std::string signature,
                                 std::vector<WriterEntry> entries, std::string lastStorePath)
    : work_(std::make_unique<Work>(out, std::move(readerProgram), std::move(basePath),
                                   std::move(signature), std::move(entries))) {
    Work& work = *work_;
    // Sized at Finish: the caller's last entry, then the list of the block hashes of all before.
    work.entries.push_back({std::move(lastStorePath), {}, 0, std::nullopt});
    work.entries.push_back({ReservedStoreName(kBlockHashesName), {}, 0, std::nullopt});
    work.plan = PlanContainer(work.readerProgram, work.basePath, work.signature, work.entries,
                              kLateEntries);
    work.output.WriteAll(EntryChunks({"", work.readerProgram, work.plan.programSize}, false));
    // The index goes here at Finish, when the last size is known; its length is known now.
    work.output.Write(std::string(work.plan.index.size(), '\0'));
    thread_ = std::thread([this] {
        // Work done ahead gives way to the caller's, which is what the user waits for.
        LowerThisThreadsPriority();
        try {
            work_->WriteEntries(&handOver_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

ContainerWriter::~ContainerWriter() {
    handOver_ = true;
    if (thread_.joinable()) thread_.join();
}

void ContainerWriter::Finish(std::vector<std::string_view> lastPieces,
                             const ProgressCallback& progress) {
    Work& work = *work_;
    WriterEntry& last = work.entries[work.entries.size() - 2];
    last.size = 0;
    for (const std::string_view piece : lastPieces) last.size += piece.size();
    std::vector<std::uint64_t> sizes;
    for (const WriterEntry& entry : work.entries) sizes.push_back(entry.size);
    sizes.pop_back();
    WriterEntry& list = work.entries.back();
    list.size = BlockListSize(sizes);
    Plan plan = work.plan;
    plan.total += std::min(last.size, kMaxContainer + 1) + list.size;
    if (plan.total > kMaxContainer) throw Error(messages::ContainerTooLarge(plan.total));
    plan.index = BuildIndexText(work.basePath, work.entries, kLateEntries);  // as long as before
    // What the thread has not written yet is written here, at the caller's priority.
    handOver_ = true;
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    work.output.Report(progress, plan.total);
    work.WriteEntries(nullptr);
    work.output.WriteAll(EntryChunks(std::move(lastPieces), &work.hashes));
    const std::string listBytes = work.hashes.Finish();
    work.output.WriteAll(EntryChunks(std::vector<std::string_view>{listBytes}));
    WriteTrailer(work.output, plan, work.basePath, work.signature);
    work.stream.seekp(static_cast<std::streamoff>(plan.programSize));
    work.stream.write(Scrambled(plan.index).data(),
                      static_cast<std::streamsize>(plan.index.size()));
    work.stream.seekp(0, std::ios::end);
    work.stream.flush();
    if (!work.stream) throw Error(std::string(messages::kStreamWriteError));
}

void WriteContainer(std::ostream& out, const std::filesystem::path& readerProgram,
                    std::string_view basePath, std::string_view signature,
                    const std::vector<WriterEntry>& entries, const ProgressCallback& progress) {
    const Plan plan = PlanContainer(readerProgram, basePath, signature, entries, 0);
    Output output(out);
    output.Report(progress, plan.total);
    output.WriteAll(EntryChunks({"", readerProgram, plan.programSize}, false));
    output.Write(Scrambled(plan.index));
    for (const WriterEntry& entry : entries) output.WriteAll(EntryChunks(entry, true));
    WriteTrailer(output, plan, basePath, signature);
    out.flush();
    if (!out) throw Error(std::string(messages::kStreamWriteError));
}

std::string NewPublicationId() {
    std::random_device random;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = random();
        for (std::size_t j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        id += hex;
    }
    return id;
}

}  // namespace folivra
