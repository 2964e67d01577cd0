// One extraction of a small entry from a publication of 10,000 entries (the parsed index is kept
// while the file stays the same; the entry is read from the file each time), beside a plain copy
// of the entry's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bench_publication.h"
#include "extract.h"

namespace {

using folivra::bench::kEntries;
using folivra::bench::kEntrySize;

// Written once per run to the temporary folder.
const std::string& ContainerPath() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "folivra-extract-bench.bin").string();
        folivra::bench::WritePublication(file);
        return file;
    }();
    return path;
}

void BM_ExtractEntry(benchmark::State& state) {
    const std::string& path = ContainerPath();
    const std::string storePath = folivra::bench::PageName(static_cast<int>(state.range(0)));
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
