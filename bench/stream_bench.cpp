// Streaming a 200 MB medium through the content scheme, as the engine reads a film: Start, then
// Read with 64 KiB buffers to the end; and seeks to random places, each followed by one 64 KiB
// read (a player's range requests). Each beside the same publication with its block hash list
// (argument hashes:1), every block checked as it is first served: the file is touched before
// each pass, so that the reader opens it afresh and checks every block again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "block_hashes.h"
#include "content_scheme.h"
#include "file_index.h"
#include "protocol.h"
#include "reserved_names.h"
#include "scrambler.h"
#include "trailer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMediumSize = 200'000'000;

std::string Medium() {
    std::string bytes(kMediumSize, '\0');
    std::mt19937 random(7);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = random();
        for (std::size_t j = 0; j < 4 && i + j < bytes.size(); ++j)
            bytes[i + j] = static_cast<char>(word >> (8 * j));
    }
    return bytes;
}

// A publication of the one medium, with or without its block hash list.
void WritePublication(const std::string& path, const std::string& medium, bool blockHashes) {
    std::string stored = medium;
    folivra::BlockHashWriter hashes;
    hashes.BeginEntry(stored.size());
    hashes.Scramble(reinterpret_cast<std::uint8_t*>(stored.data()), stored.size(),
                    folivra::scrambler::kInitialKey);
    std::string index = "media/film.mp4|" + std::to_string(stored.size()) + "\r\n";
    std::string list;
    if (blockHashes) {
        list = hashes.Finish();
        index += folivra::ReservedStoreName(folivra::kBlockHashesName) + "|" +
                 std::to_string(list.size()) + "\r\n";
        auto* bytes = reinterpret_cast<std::uint8_t*>(list.data());
        folivra::Scramble(bytes, bytes, list.size(), folivra::scrambler::kInitialKey);
    }
    auto* indexBytes = reinterpret_cast<std::uint8_t*>(index.data());
    folivra::Scramble(indexBytes, indexBytes, index.size(), folivra::scrambler::kInitialKey);
    const std::string program(100'000, 'P');
    folivra::TContainerTrailer trailer;
    trailer.StoreOffset = static_cast<std::int32_t>(program.size());
    trailer.IndexSize = static_cast<std::int32_t>(index.size());
    trailer.Signature = folivra::TContainerTrailer::TextField("Folivra 3.0|BENCH");
    const auto tail = trailer.Serialize();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << program << index << stored << list;
    out.write(reinterpret_cast<const char*>(tail.data()),
              static_cast<std::streamsize>(tail.size()));
}

struct Publications {
    fs::path root =
        fs::temp_directory_path() / ("folivra-stream-bench-" + std::to_string(getpid()));
    std::string plain = (root / "plain").string();
    std::string hashed = (root / "hashed").string();
    Publications() {
        fs::create_directories(root);
        const std::string medium = Medium();
        WritePublication(plain, medium, false);
        WritePublication(hashed, medium, true);
    }
    ~Publications() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const Publications& ThePublications() {
    static const Publications publications;
    return publications;
}

class NullSink : public folivra::IProtocolSink {
  public:
    void ReportData(folivra::DataNotice, std::uint32_t, std::uint32_t) override {}
    void ReportResult(folivra::ProtocolResult, std::uint32_t, std::string_view) override {}
};

// A new modification time: the reader takes the file for another and reads it afresh.
void Touch(const std::string& path) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
}

void BM_StreamMedium(benchmark::State& state) {
    const std::string& path =
        state.range(0) != 0 ? ThePublications().hashed : ThePublications().plain;
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        Touch(path);
        folivra::ContentSchemeState content(path);
        state.ResumeTiming();
        folivra::TProtocol protocol(content);
        NullSink sink;
        protocol.Start(u"Folivra:media/film.mp4", sink);
        std::uint32_t n = 0;
        std::uint64_t total = 0;
        folivra::ProtocolResult result;
        while ((result = protocol.Read(buffer.data(), buffer.size(), n)) ==
               folivra::ProtocolResult::Pending) {
            total += n;
        }
        total += n;
        if (result != folivra::ProtocolResult::Finished || total != kMediumSize)
            state.SkipWithError("wrong response");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMediumSize));
}
BENCHMARK(BM_StreamMedium)->ArgName("hashes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 200 seeks to random places of the medium, each read for 64 KiB, in a freshly opened file.
void BM_SeekMedium(benchmark::State& state) {
    const std::string& path =
        state.range(0) != 0 ? ThePublications().hashed : ThePublications().plain;
    std::vector<char> buffer(64 * 1024);
    std::mt19937_64 random(11);
    for (auto _ : state) {
        state.PauseTiming();
        Touch(path);
        folivra::ContentSchemeState content(path);
        state.ResumeTiming();
        for (int i = 0; i < 200; ++i) {
            folivra::TProtocol protocol(content);
            NullSink sink;
            protocol.Start(u"Folivra:media/film.mp4", sink);
            protocol.SetPosition(random() % (kMediumSize - buffer.size()));
            std::uint32_t n = 0;
            if (protocol.Read(buffer.data(), buffer.size(), n) ==
                    folivra::ProtocolResult::DownloadFailed ||
                n != buffer.size()) {
                state.SkipWithError("wrong response");
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 200));
}
BENCHMARK(BM_SeekMedium)->ArgName("hashes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
