#include "writer.h"

#include <array>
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

class Output {
  public:
    Output(std::ostream& out, std::uint64_t total, const ProgressCallback& progress)
        : out_(out), total_(total), progress_(progress) {}

    void Write(const char* bytes, std::size_t n) {
        out_.write(bytes, static_cast<std::streamsize>(n));
        if (!out_) throw Error(std::string(messages::kStreamWriteError));
        written_ += n;
        if (progress_) progress_(written_, total_);
    }
    void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

  private:
    std::ostream& out_;
    std::uint64_t total_;
    std::uint64_t written_ = 0;
    const ProgressCallback& progress_;
};

}  // namespace

std::string BuildIndexText(std::string_view basePath, const std::vector<WriterEntry>& entries) {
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
        index.append(IndexLine(key, entry.size));
        const auto [it, fresh] = seen.emplace(std::move(key), &entry.storePath);
        if (!fresh) throw Error(messages::DuplicateLookupKey(*it->second, entry.storePath));
    }
    return index;
}

ScrambledAhead::ScrambledAhead(std::vector<WriterEntry> entries, std::iostream& staging)
    : entries_(std::move(entries)), staging_(staging), thread_([this] { Run(); }) {}

ScrambledAhead::~ScrambledAhead() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void ScrambledAhead::Run() {
    struct Stopped {};
    try {
        for (const WriterEntry& entry : entries_) {
            if (entry.bytes) continue;  // held in memory: written from there, never staged
            ReadScrambledChunks(entry, [this](std::string& chunk) {
                if (stop_) throw Stopped{};
                staging_.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                if (!staging_) throw Error(std::string(messages::kStreamWriteError));
            });
        }
        staging_.flush();
        if (!staging_) throw Error(std::string(messages::kStreamWriteError));
    } catch (const Stopped&) {
    } catch (...) {
        failure_ = std::current_exception();
    }
}

std::iostream& ScrambledAhead::Finish() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    staging_.seekg(0);
    if (!staging_) throw Error(std::string(messages::kStreamReadError));
    return staging_;
}

void WriteContainer(std::ostream& out, const std::filesystem::path& readerProgram,
                    std::string_view basePath, std::string_view signature,
                    const std::vector<WriterEntry>& entries, const ProgressCallback& progress,
                    ScrambledAhead* ahead) {
    if (signature.size() >= TContainerTrailer::kTextFieldSize) {
        throw Error(messages::SignatureTooLong());
    }
    std::string index = BuildIndexText(basePath, entries);
    const std::uint64_t programSize = FileLength(readerProgram);
    std::uint64_t total = programSize + index.size() + TContainerTrailer::kSize;
    for (const WriterEntry& entry : entries) {
        if (entry.bytes && entry.bytes->size() != entry.size) {
            throw Error(messages::FileChangedWhilePacking(entry.storePath));
        }
        total += std::min(entry.size, kMaxContainer + 1);  // cannot overflow 64 bits
    }
    if (total > kMaxContainer) throw Error(messages::ContainerTooLarge(total));

    TContainerTrailer trailer;
    trailer.StoreOffset = static_cast<std::int32_t>(programSize);
    trailer.IndexSize = static_cast<std::int32_t>(index.size());
    trailer.BasePath = TContainerTrailer::TextField(basePath);
    trailer.Signature = TContainerTrailer::TextField(signature);

    const std::size_t early = ahead != nullptr ? ahead->Entries().size() : 0;
    for (std::size_t i = 0; i < early; ++i) {
        const WriterEntry& made = ahead->Entries()[i];
        if (i >= entries.size() || made.storePath != entries[i].storePath ||
            made.size != entries[i].size) {
            throw std::logic_error("WriteContainer: entries differ from the ones read ahead");
        }
    }

    Output output(out, total, progress);
    const ChunkSink write = [&](std::string& chunk) { output.Write(chunk); };
    ReadFileChunks(readerProgram, programSize, false, write);
    auto* indexBytes = reinterpret_cast<std::uint8_t*>(index.data());
    Scramble(indexBytes, indexBytes, index.size(), scrambler::kInitialKey);
    output.Write(index);
    std::iostream* staged = early > 0 ? &ahead->Finish() : nullptr;
    std::string buffer;
    for (std::size_t i = 0; i < early; ++i) {
        if (entries[i].bytes) {
            ReadScrambledChunks(entries[i], write);
            continue;
        }
        for (std::uint64_t left = entries[i].size; left > 0;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
            buffer.resize(n);
            staged->read(buffer.data(), static_cast<std::streamsize>(n));
            if (staged->gcount() != static_cast<std::streamsize>(n)) {
                throw Error(std::string(messages::kStreamReadError));
            }
            output.Write(buffer);
            left -= n;
        }
    }
    for (std::size_t i = early; i < entries.size(); ++i) ReadScrambledChunks(entries[i], write);
    const auto bytes = trailer.Serialize();
    output.Write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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
