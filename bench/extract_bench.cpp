// One extraction of a small entry from a publication of 10,000 entries (the parsed index is kept
// while the file stays the same; the entry is read from the file each time), beside a plain copy
// of the entry's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "extract.h"
#include "file_index.h"
#include "scrambler.h"
#include "trailer.h"

namespace {

constexpr int kEntries = 10000;
constexpr std::size_t kEntrySize = 2048;
constexpr const char* kBasePath = "C:\\Publications\\Course\\";

std::string Name(int i) {
    return "pages/page" + std::to_string(i) + ".htm";
}

std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    folivra::Scramble(data, data, bytes.size(), folivra::scrambler::kInitialKey);
    return bytes;
}

// Written once per run to the temporary folder.
const std::string& ContainerPath() {
    static const std::string path = [] {
        const std::string program(200'000, 'P');
        std::string index;
        for (int i = 0; i < kEntries; ++i) {
            index +=
                folivra::LookupKey(kBasePath, Name(i)) + "|" + std::to_string(kEntrySize) + "\r\n";
        }
        const std::string file =
            (std::filesystem::temp_directory_path() / "folivra-extract-bench.bin").string();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << program << Scrambled(index);
        for (int i = 0; i < kEntries; ++i)
            out << Scrambled(std::string(kEntrySize, static_cast<char>('a' + i % 26)));
        folivra::TContainerTrailer trailer;
        trailer.StoreOffset = static_cast<std::int32_t>(program.size());
        trailer.IndexSize = static_cast<std::int32_t>(index.size());
        trailer.BasePath = folivra::TContainerTrailer::TextField(kBasePath);
        trailer.Signature = folivra::TContainerTrailer::TextField("Folivra 3.0|BENCH");
        const auto bytes = trailer.Serialize();
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }();
    return path;
}

void BM_ExtractEntry(benchmark::State& state) {
    const std::string& path = ContainerPath();
    const std::string storePath = Name(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        folivra::MemoryStream out;
        if (!folivra::ExtractEntry(path, storePath, out)) state.SkipWithError("entry not found");
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
// The first, a middle and the last entry: a kept index finds each equally fast.
BENCHMARK(BM_ExtractEntry)
    ->Arg(0)
    ->Arg(kEntries / 2)
    ->Arg(kEntries - 1)
    ->Unit(benchmark::kMicrosecond);

void BM_MemcpyEntry(benchmark::State& state) {
    const std::string in(kEntrySize, 'x');
    std::string out(kEntrySize, '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), kEntrySize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_MemcpyEntry);

}  // namespace
