// Packing throughput: a publication of 64 files of 1 MiB written to a stream that keeps nothing,
// beside a plain copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>
#include <vector>

#include "writer.h"

namespace {

// 64 files of 1 MiB give 64 MiB of entry bytes per iteration, the figure both benchmarks report.
constexpr int kFiles = 64;
constexpr std::size_t kFileSize = 1 << 20;

// Counts what is written and keeps nothing.
class NullBuffer : public std::streambuf {
  protected:
    // Reports all n characters as written and stores none. Because overflow also returns a non-EOF
    // value, the ostream never enters a failed state.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

struct Publication {
    std::filesystem::path folder;
    std::filesystem::path program;
    std::vector<folivra::WriterEntry> entries;
};

// Builds the files on the first call only, through the function-local static, so every iteration
// packs the same files already on disk.
const Publication& Source() {
    static const Publication publication = [] {
        Publication p;
        p.folder = std::filesystem::temp_directory_path() / "folivra-pack-bench";
        std::filesystem::create_directories(p.folder);
        p.program = p.folder / "reader";
        std::ofstream(p.program, std::ios::binary) << std::string(100'000, 'P');
        std::string bytes(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i) {
            // Byte j of file i is j * 31 + i truncated to a char; for example, file 1 starts 1,
            // 32, 63.
            for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<char>(j * 31 + i);
            const auto file = p.folder / ("file" + std::to_string(i));
            std::ofstream(file, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // The store path uses backslashes and a ".bin" suffix, while the file on disk has no
            // suffix. The size passed is kFileSize.
            p.entries.push_back({"files\\file" + std::to_string(i) + ".bin", file, kFileSize});
        }
        return p;
    }();
    return publication;
}

void BM_WriteContainer(benchmark::State& state) {
    const Publication& p = Source();
    for (auto _ : state) {
        // The buffer and stream are rebuilt each iteration, so their construction is part of the
        // timed work.
        NullBuffer buffer;
        std::ostream out(&buffer);
        folivra::WriteContainer(out, p.program, "C:\\Course\\", "Folivra 3.0|BENCH", p.entries);
    }
    // Only entry bytes are counted. The program, index and trailer written on top of them are not.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFiles * kFileSize));
}
BENCHMARK(BM_WriteContainer)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    // The baseline copies the same 64 MiB per iteration. ClobberMemory keeps the copy from being
    // optimized away.
    const std::string in(kFiles * kFileSize, 'x');
    std::string out(in.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
