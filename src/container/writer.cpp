#include "writer.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <istream>
#include <limits>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "error.h"
#include "file_index.h"
#include "messages.h"
#include "scrambler.h"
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

// Receives the bytes of a file chunk by chunk.
using ChunkSink = std::function<void(std::string& chunk)>;

// Gives exactly size bytes of the file in chunks, scrambled from the initial key when asked to.
void ReadFileChunks(const std::filesystem::path& path, std::uint64_t size, bool scramble,
                    const ChunkSink& sink) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Error(messages::CouldNotBeOpened(path.string()));
    std::string buffer;
    std::uint16_t key = scrambler::kInitialKey;
    for (std::uint64_t left = size; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
        buffer.resize(n);
        file.read(buffer.data(), static_cast<std::streamsize>(n));
        if (file.gcount() != static_cast<std::streamsize>(n)) {
            throw Error(messages::FileChangedWhilePacking(path.string()));
        }
        if (scramble) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
            key = Scramble(bytes, bytes, n, key);
        }
        sink(buffer);
        left -= n;
    }
    if (file.peek() != std::char_traits<char>::eof()) {
        throw Error(messages::FileChangedWhilePacking(path.string()));
    }
}

// Gives an entry's bytes scrambled from the initial key, in chunks: from memory or from its file.
void ReadScrambledChunks(const WriterEntry& entry, const ChunkSink& sink) {
    if (!entry.bytes) {
        ReadFileChunks(entry.source, entry.size, true, sink);
        return;
    }
    const std::string_view bytes = *entry.bytes;
    std::string buffer;
    std::uint16_t key = scrambler::kInitialKey;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        buffer.assign(bytes.substr(at, kChunk));
        auto* data = reinterpret_cast<std::uint8_t*>(buffer.data());
        key = Scramble(data, data, buffer.size(), key);
        sink(buffer);
    }
}

// Writes to out and tells report how many bytes it has written so far.
class Output {
  public:
    Output(std::ostream& out, std::function<void(std::uint64_t written)> report)
        : out_(out), report_(std::move(report)) {}

    void Write(const char* bytes, std::size_t n) {
        out_.write(bytes, static_cast<std::streamsize>(n));
        if (!out_) throw Error(std::string(messages::kStreamWriteError));
        written_ += n;
        report_(written_);
    }
    void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

  private:
    std::ostream& out_;
    std::function<void(std::uint64_t)> report_;
    std::uint64_t written_ = 0;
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
                   std::size_t lastSizeDigits) {
    if (signature.size() >= TContainerTrailer::kTextFieldSize) {
        throw Error(messages::SignatureTooLong());
    }
    Plan plan;
    plan.index = BuildIndexText(basePath, entries, lastSizeDigits);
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

// A container's last entry has its size written with this many digits when the entry is made
// while the others are written: enough for any size below 2 GiB.
constexpr std::size_t kLastSizeDigits = 10;

}  // namespace

std::string BuildIndexText(std::string_view basePath, const std::vector<WriterEntry>& entries,
                           std::size_t lastSizeDigits) {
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
        index.append(IndexLine(key, entry.size, &entry == &entries.back() ? lastSizeDigits : 0));
        const auto [it, fresh] = seen.emplace(std::move(key), &entry.storePath);
        if (!fresh) throw Error(messages::DuplicateLookupKey(*it->second, entry.storePath));
    }
    return index;
}

ContainerWriter::ContainerWriter(std::ostream& out, std::filesystem::path readerProgram,
                                 std::string basePath, std::string signature,
                                 std::vector<WriterEntry> entries, std::string lastStorePath)
    : out_(out),
      readerProgram_(std::move(readerProgram)),
      basePath_(std::move(basePath)),
      signature_(std::move(signature)),
      entries_(std::move(entries)) {
    entries_.push_back(InMemoryEntry(std::move(lastStorePath), {}));
    const Plan plan =
        PlanContainer(readerProgram_, basePath_, signature_, entries_, kLastSizeDigits);
    programSize_ = plan.programSize;
    indexSize_ = plan.index.size();
    total_ = plan.total;
    thread_ = std::thread([this] { Run(); });
}

ContainerWriter::~ContainerWriter() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void ContainerWriter::Run() {
    struct Stopped {};
    try {
        Output output(out_, [this](std::uint64_t written) {
            if (stop_) throw Stopped{};
            written_ = written;
        });
        const ChunkSink write = [&](std::string& chunk) { output.Write(chunk); };
        ReadFileChunks(readerProgram_, programSize_, false, write);
        // The index goes here at Finish, when the last size is known; its length is known now.
        output.Write(std::string(indexSize_, '\0'));
        for (std::size_t i = 0; i + 1 < entries_.size(); ++i) {
            ReadScrambledChunks(entries_[i], write);
        }
    } catch (const Stopped&) {
    } catch (...) {
        failure_ = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    done_ = true;
    finished_.notify_all();
}

void ContainerWriter::Finish(std::string lastBytes, const ProgressCallback& progress) {
    WriterEntry& last = entries_.back();
    last.size = lastBytes.size();
    last.bytes = std::move(lastBytes);
    Plan plan;
    plan.total = total_ + std::min(last.size, kMaxContainer + 1);
    if (plan.total > kMaxContainer) throw Error(messages::ContainerTooLarge(plan.total));
    plan.programSize = programSize_;
    plan.index = BuildIndexText(basePath_, entries_, kLastSizeDigits);  // as long as before
    {
        std::unique_lock lock(mutex_);
        while (!finished_.wait_for(lock, std::chrono::milliseconds(100), [&] { return done_; })) {
            if (progress) progress(written_, plan.total);
        }
    }
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    const std::uint64_t before = written_;
    Output output(out_, [&](std::uint64_t written) {
        if (progress) progress(before + written, plan.total);
    });
    ReadScrambledChunks(last, [&](std::string& chunk) { output.Write(chunk); });
    WriteTrailer(output, plan, basePath_, signature_);
    out_.seekp(static_cast<std::streamoff>(programSize_));
    out_.write(Scrambled(plan.index).data(), static_cast<std::streamsize>(indexSize_));
    out_.seekp(0, std::ios::end);
    out_.flush();
    if (!out_) throw Error(std::string(messages::kStreamWriteError));
}

void WriteContainer(std::ostream& out, const std::filesystem::path& readerProgram,
                    std::string_view basePath, std::string_view signature,
                    const std::vector<WriterEntry>& entries, const ProgressCallback& progress) {
    const Plan plan = PlanContainer(readerProgram, basePath, signature, entries, 0);
    Output output(out, [&](std::uint64_t written) {
        if (progress) progress(written, plan.total);
    });
    const ChunkSink write = [&](std::string& chunk) { output.Write(chunk); };
    ReadFileChunks(readerProgram, plan.programSize, false, write);
    output.Write(Scrambled(plan.index));
    for (const WriterEntry& entry : entries) ReadScrambledChunks(entry, write);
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
