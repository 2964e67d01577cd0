// Unscrambling throughput of every variant beside a plain copy of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scrambler.h"

namespace {

constexpr std::size_t kBytes = 64u << 20;

const std::vector<std::uint8_t>& Input() {
    // Filled once with the low byte of each draw of an mt19937 seeded with 1, so every variant and
    // every run unscrambles the same bytes.
    static const std::vector<std::uint8_t> input = [] {
        std::vector<std::uint8_t> bytes(kBytes);
        std::mt19937 random(1);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    }();
    return input;
}

// Gives the suffix of each registered benchmark's name. "?" is returned only for a value outside
// the four cases.
const char* Name(folivra::ScramblerVariant variant) {
    switch (variant) {
        case folivra::ScramblerVariant::Portable:
            return "Portable";
        case folivra::ScramblerVariant::Sse2:
            return "Sse2";
        case folivra::ScramblerVariant::Avx2:
            return "Avx2";
        case folivra::ScramblerVariant::Avx512:
            return "Avx512";
    }
    return "?";
}

// Not registered with BENCHMARK. The variant arrives as the extra argument bound by
// RegisterBenchmark below.
void BM_Unscramble(benchmark::State& state, folivra::ScramblerVariant variant) {
    const auto& in = Input();
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        // DoNotOptimize on the return value and ClobberMemory on the output keep the unscramble
        // from being removed as unused.
        benchmark::DoNotOptimize(
            folivra::UnscrambleWith(variant, in.data(), out.data(), in.size(), 0x1234));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_UnscrambleBest(benchmark::State& state) {
    const auto& in = Input();
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        // Unscramble picks its variant itself, so this figure can be compared against each fixed
        // variant above.
        benchmark::DoNotOptimize(folivra::Unscramble(in.data(), out.data(), in.size(), 0x1234));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_UnscrambleBest)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    const auto& in = Input();
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Runs during static initialization, registering one "BM_Unscramble/<name>" benchmark per variant
// that AvailableScramblerVariants lists. The stored 0 is never read.
const int kRegistered = [] {
    for (const auto variant : folivra::AvailableScramblerVariants()) {
        benchmark::RegisterBenchmark((std::string("BM_Unscramble/") + Name(variant)).c_str(),
                                     BM_Unscramble, variant)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}  // namespace
