// Vectorised unscrambling for x86-64, chosen at run time by what the processor has.
//
// The key update is affine in the key: key' = M*key + b, with b = M*c + A for the stored byte c.
// M is odd, so it has an inverse mod 65536, and with u_i = M^-i * k_i the recurrence becomes a
// plain running sum over a block of W bytes that starts with key K:
//
//   d_j = M^-j * c_j + A * M^-(j+1)      (per-lane constants)
//   P_i = d_0 + ... + d_i                (prefix sum across the lanes)
//   k_i = M^i * (K + P_i - d_i)          (the key of byte i)
//   K'  = M^W * (K + P_{W-1})            (the key of the next block)
//
// Only K' depends on the previous block, so the serial chain is one add and one multiply per
// block; everything else is independent 16-bit lane arithmetic.
#include <immintrin.h>

#include <array>

#include "scrambler.h"

namespace folivra {
namespace {

constexpr std::size_t kMaxBlock = 64;

// Per-lane constants for blocks of up to kMaxBlock bytes, derived from the scrambler constants.
struct LaneTables {
    alignas(64) std::array<std::uint16_t, kMaxBlock> inversePower{};  // M^-j
    alignas(64) std::array<std::uint16_t, kMaxBlock> addend{};        // A * M^-(j+1)
    alignas(64) std::array<std::uint16_t, kMaxBlock> power{};         // M^i
    std::array<std::uint16_t, kMaxBlock + 1> powers{};                // M^0 .. M^kMaxBlock
};

std::uint16_t Mul(std::uint32_t a, std::uint32_t b) { return static_cast<std::uint16_t>(a * b); }

const LaneTables& Tables() {
    static const LaneTables tables = [] {
        const std::uint16_t m = scrambler::kMultiplier;
        std::uint16_t inverse = m;  // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 4; ++i) inverse = Mul(inverse, static_cast<std::uint16_t>(2 - Mul(m, inverse)));
        LaneTables t;
        std::uint16_t p = 1;
        std::uint16_t q = 1;
        for (std::size_t i = 0; i <= kMaxBlock; ++i) {
            t.powers[i] = p;
            if (i < kMaxBlock) {
                t.power[i] = p;
                t.inversePower[i] = q;
                t.addend[i] = Mul(scrambler::kAddend, Mul(q, inverse));
            }
            p = Mul(p, m);
            q = Mul(q, inverse);
        }
        return t;
    }();
    return tables;
}

// ---- SSE2: 16 bytes per block, two vectors of 8 lanes -------------------------------------

__attribute__((target("sse2"))) inline __m128i Load128(const std::uint16_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("sse2"))) inline __m128i PrefixSum8(__m128i v) {
    v = _mm_add_epi16(v, _mm_slli_si128(v, 2));
    v = _mm_add_epi16(v, _mm_slli_si128(v, 4));
    return _mm_add_epi16(v, _mm_slli_si128(v, 8));
}

__attribute__((target("sse2"))) inline __m128i BroadcastLast8(__m128i v) {
    return _mm_shuffle_epi32(_mm_shufflehi_epi16(v, 0xFF), 0xFF);
}

__attribute__((target("sse2"))) std::uint16_t UnscrambleSse2(const std::uint8_t* in,
                                                              std::uint8_t* out, std::size_t n,
                                                              std::uint16_t key) {
    constexpr std::size_t kBlock = 16;
    const LaneTables& t = Tables();
    const __m128i inv0 = Load128(&t.inversePower[0]), inv1 = Load128(&t.inversePower[8]);
    const __m128i add0 = Load128(&t.addend[0]), add1 = Load128(&t.addend[8]);
    const __m128i pow0 = Load128(&t.power[0]), pow1 = Load128(&t.power[8]);
    const __m128i powBlock = _mm_set1_epi16(static_cast<short>(t.powers[kBlock]));
    const __m128i zero = _mm_setzero_si128();
    __m128i k = _mm_set1_epi16(static_cast<short>(key));
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i d0 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), inv0), add0);
        const __m128i d1 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), inv1), add1);
        const __m128i p0 = PrefixSum8(d0);
        const __m128i p1 = _mm_add_epi16(PrefixSum8(d1), BroadcastLast8(p0));
        const __m128i k0 = _mm_mullo_epi16(_mm_sub_epi16(_mm_add_epi16(k, p0), d0), pow0);
        const __m128i k1 = _mm_mullo_epi16(_mm_sub_epi16(_mm_add_epi16(k, p1), d1), pow1);
        k = _mm_mullo_epi16(_mm_add_epi16(k, BroadcastLast8(p1)), powBlock);
        const __m128i mask = _mm_packus_epi16(_mm_srli_epi16(k0, 8), _mm_srli_epi16(k1, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(x, mask));
    }
    key = static_cast<std::uint16_t>(_mm_cvtsi128_si32(k));
    return UnscrambleReference(in + i, out + i, n - i, key);
}

// ---- AVX2: 32 bytes per block, two vectors of 16 lanes ------------------------------------

__attribute__((target("avx2"))) inline __m256i Load256(const std::uint16_t* p) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// Each 128-bit half holds its own last lane in every lane.
__attribute__((target("avx2"))) inline __m256i BroadcastLastPerHalf(__m256i v) {
    return _mm256_shuffle_epi32(_mm256_shufflehi_epi16(v, 0xFF), 0xFF);
}

__attribute__((target("avx2"))) inline __m256i PrefixSum16(__m256i v) {
    v = _mm256_add_epi16(v, _mm256_slli_si256(v, 2));
    v = _mm256_add_epi16(v, _mm256_slli_si256(v, 4));
    v = _mm256_add_epi16(v, _mm256_slli_si256(v, 8));
    // Carry the low half's total into the high half.
    return _mm256_add_epi16(v, _mm256_permute2x128_si256(BroadcastLastPerHalf(v), v, 0x08));
}

__attribute__((target("avx2"))) inline __m256i BroadcastLast16(__m256i v) {
    const __m256i halves = BroadcastLastPerHalf(v);
    return _mm256_permute2x128_si256(halves, halves, 0x11);
}

__attribute__((target("avx2"))) std::uint16_t UnscrambleAvx2(const std::uint8_t* in,
                                                              std::uint8_t* out, std::size_t n,
                                                              std::uint16_t key) {
    constexpr std::size_t kBlock = 32;
    const LaneTables& t = Tables();
    const __m256i inv0 = Load256(&t.inversePower[0]), inv1 = Load256(&t.inversePower[16]);
    const __m256i add0 = Load256(&t.addend[0]), add1 = Load256(&t.addend[16]);
    const __m256i pow0 = Load256(&t.power[0]), pow1 = Load256(&t.power[16]);
    const __m256i powBlock = _mm256_set1_epi16(static_cast<short>(t.powers[kBlock]));
    __m256i k = _mm256_set1_epi16(static_cast<short>(key));
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i c0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(x));
        const __m256i c1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(x, 1));
        const __m256i d0 = _mm256_add_epi16(_mm256_mullo_epi16(c0, inv0), add0);
        const __m256i d1 = _mm256_add_epi16(_mm256_mullo_epi16(c1, inv1), add1);
        const __m256i p0 = PrefixSum16(d0);
        const __m256i p1 = _mm256_add_epi16(PrefixSum16(d1), BroadcastLast16(p0));
        const __m256i k0 = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_add_epi16(k, p0), d0), pow0);
        const __m256i k1 = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_add_epi16(k, p1), d1), pow1);
        k = _mm256_mullo_epi16(_mm256_add_epi16(k, BroadcastLast16(p1)), powBlock);
        // packus interleaves the 128-bit halves; 0xD8 puts the quarters back in order.
        const __m256i mask = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_srli_epi16(k0, 8), _mm256_srli_epi16(k1, 8)), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(x, mask));
    }
    key = static_cast<std::uint16_t>(_mm256_cvtsi256_si32(k));
    return UnscrambleReference(in + i, out + i, n - i, key);
}

// ---- AVX-512 (BW): 64 bytes per block, two vectors of 32 lanes ----------------------------

__attribute__((target("avx512f,avx512bw"))) inline __m512i Load512(const std::uint16_t* p) {
    return _mm512_load_si512(p);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i PrefixSum32(__m512i v) {
    v = _mm512_add_epi16(v, _mm512_bslli_epi128(v, 2));
    v = _mm512_add_epi16(v, _mm512_bslli_epi128(v, 4));
    v = _mm512_add_epi16(v, _mm512_bslli_epi128(v, 8));
    // Each 128-bit quarter adds the totals of the quarters before it.
    const __m512i q = _mm512_shuffle_epi32(_mm512_shufflehi_epi16(v, 0xFF), _MM_PERM_DDDD);
    const __m512i before1 = _mm512_maskz_shuffle_i64x2(0xFC, q, q, _MM_SHUFFLE(2, 1, 0, 0));
    const __m512i before2 = _mm512_maskz_shuffle_i64x2(0xF0, q, q, _MM_SHUFFLE(1, 0, 0, 0));
    const __m512i before3 = _mm512_maskz_shuffle_i64x2(0xC0, q, q, _MM_SHUFFLE(0, 0, 0, 0));
    return _mm512_add_epi16(_mm512_add_epi16(v, before1), _mm512_add_epi16(before2, before3));
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i BroadcastLast32(__m512i v) {
    return _mm512_permutexvar_epi16(_mm512_set1_epi16(31), v);
}

__attribute__((target("avx512f,avx512bw"))) std::uint16_t UnscrambleAvx512(
    const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint16_t key) {
    constexpr std::size_t kBlock = 64;
    const LaneTables& t = Tables();
    const __m512i inv0 = Load512(&t.inversePower[0]), inv1 = Load512(&t.inversePower[32]);
    const __m512i add0 = Load512(&t.addend[0]), add1 = Load512(&t.addend[32]);
    const __m512i pow0 = Load512(&t.power[0]), pow1 = Load512(&t.power[32]);
    const __m512i powBlock = _mm512_set1_epi16(static_cast<short>(t.powers[kBlock]));
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    __m512i k = _mm512_set1_epi16(static_cast<short>(key));
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m512i x = _mm512_loadu_si512(in + i);
        const __m512i c0 = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(x));
        const __m512i c1 = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(x, 1));
        const __m512i d0 = _mm512_add_epi16(_mm512_mullo_epi16(c0, inv0), add0);
        const __m512i d1 = _mm512_add_epi16(_mm512_mullo_epi16(c1, inv1), add1);
        const __m512i p0 = PrefixSum32(d0);
        const __m512i p1 = _mm512_add_epi16(PrefixSum32(d1), BroadcastLast32(p0));
        const __m512i k0 = _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_add_epi16(k, p0), d0), pow0);
        const __m512i k1 = _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_add_epi16(k, p1), d1), pow1);
        k = _mm512_mullo_epi16(_mm512_add_epi16(k, BroadcastLast32(p1)), powBlock);
        // packus interleaves the 128-bit quarters; order puts them back.
        const __m512i mask = _mm512_permutexvar_epi64(
            order, _mm512_packus_epi16(_mm512_srli_epi16(k0, 8), _mm512_srli_epi16(k1, 8)));
        _mm512_storeu_si512(out + i, _mm512_xor_si512(x, mask));
    }
    key = static_cast<std::uint16_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(k)));
    return UnscrambleReference(in + i, out + i, n - i, key);
}

bool Supported(ScramblerVariant variant) {
    __builtin_cpu_init();
    switch (variant) {
        case ScramblerVariant::Sse2:
            return __builtin_cpu_supports("sse2");
        case ScramblerVariant::Avx2:
            return __builtin_cpu_supports("avx2");
        case ScramblerVariant::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        case ScramblerVariant::Portable:
            break;
    }
    return true;
}

}  // namespace

std::vector<ScramblerVariant> AvailableScramblerVariants() {
    std::vector<ScramblerVariant> variants;
    for (auto variant : {ScramblerVariant::Portable, ScramblerVariant::Sse2, ScramblerVariant::Avx2,
                         ScramblerVariant::Avx512}) {
        if (Supported(variant)) variants.push_back(variant);
    }
    return variants;
}

// A variant the processor lacks falls back to the plain loop rather than faulting.
std::uint16_t UnscrambleWith(ScramblerVariant variant, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t n, std::uint16_t key) {
    if (!Supported(variant)) return UnscrambleReference(in, out, n, key);
    switch (variant) {
        case ScramblerVariant::Sse2:
            return UnscrambleSse2(in, out, n, key);
        case ScramblerVariant::Avx2:
            return UnscrambleAvx2(in, out, n, key);
        case ScramblerVariant::Avx512:
            return UnscrambleAvx512(in, out, n, key);
        case ScramblerVariant::Portable:
            break;
    }
    return UnscrambleReference(in, out, n, key);
}

}  // namespace folivra
