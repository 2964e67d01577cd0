// Vectorised unscrambling for x86-64, chosen at run time by what the processor has.
//
// The key update is affine in the key: key' = M*key + b, with b = M*c + A for the stored byte c.
// M is odd, so it has an inverse mod 65536, and with u_i = M^-i * k_i the recurrence becomes a
// plain running sum over a block of bytes that starts with key K:
//
//   d_j = M^-j * c_j + A * M^-(j+1)      (per-position constants)
//   u_i = K + d_0 + ... + d_(i-1)        (exclusive prefix sum)
//   k_i = M^i * u_i                      (the key of byte i)
//   K'  = M^W * (K + d_0 + ... + d_(W-1))  (the key of the next block of W bytes)
//
// Only K' depends on the previous block, so the serial chain is one add and one multiply per
// block. Each 16-bit lane holds two stored bytes, the even one in its low half and the odd one in
// its high half, so the bytes need no widening shuffles: the prefix sum runs over the lanes'
// pair sums d_even + d_odd, and the odd byte adds its even neighbour's term.
#include <immintrin.h>

#include <array>

#include "scrambler.h"

namespace folivra {
namespace {

constexpr std::size_t kMaxLanes = 32;  // 16-bit lanes of the widest vector

// Per-lane constants for the even and the odd byte of each lane of a vector that starts a
// block, derived from the scrambler constants.
struct LaneTables {
    alignas(64) std::array<std::uint16_t, kMaxLanes> inverseEven{};  // M^-(2l)
    alignas(64) std::array<std::uint16_t, kMaxLanes> inverseOdd{};   // M^-(2l+1)
    alignas(64) std::array<std::uint16_t, kMaxLanes> addendEven{};   // A * M^-(2l+1)
    alignas(64) std::array<std::uint16_t, kMaxLanes> addendOdd{};    // A * M^-(2l+2)
    alignas(64) std::array<std::uint16_t, kMaxLanes> powerEven{};    // M^(2l)
    alignas(64) std::array<std::uint16_t, kMaxLanes> powerOdd{};     // M^(2l+1)
    std::array<std::uint16_t, 2 * kMaxLanes + 1> powers{};           // M^0 .. M^(2*kMaxLanes)
};

std::uint16_t Mul(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint16_t>(a * b);
}

const LaneTables& Tables() {
    static const LaneTables tables = [] {
        const std::uint16_t m = scrambler::kMultiplier;
        std::uint16_t inverse = m;  // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 4; ++i) {
            inverse = Mul(inverse, static_cast<std::uint16_t>(2 - Mul(m, inverse)));
        }
        std::array<std::uint16_t, 2 * kMaxLanes + 1> inversePowers{};
        LaneTables t;
        t.powers[0] = inversePowers[0] = 1;
        for (std::size_t i = 1; i < t.powers.size(); ++i) {
            t.powers[i] = Mul(t.powers[i - 1], m);
            inversePowers[i] = Mul(inversePowers[i - 1], inverse);
        }
        for (std::size_t l = 0; l < kMaxLanes; ++l) {
            t.inverseEven[l] = inversePowers[2 * l];
            t.inverseOdd[l] = inversePowers[2 * l + 1];
            t.addendEven[l] = Mul(scrambler::kAddend, inversePowers[2 * l + 1]);
            t.addendOdd[l] = Mul(scrambler::kAddend, inversePowers[2 * l + 2]);
            t.powerEven[l] = t.powers[2 * l];
            t.powerOdd[l] = t.powers[2 * l + 1];
        }
        return t;
    }();
    return tables;
}

// ---- SSE2: 8 lanes (16 bytes) per vector, two vectors per 32-byte block --------------------

#define FOLIVRA_SSE2 __attribute__((target("sse2")))

struct Sse2Lanes {
    __m128i inverseEven, inverseOdd, addendEven, addendOdd, powerEven, powerOdd;
};

FOLIVRA_SSE2 inline __m128i Load128(const std::array<std::uint16_t, kMaxLanes>& a,
                                    std::size_t lane) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(&a[lane]));
}

FOLIVRA_SSE2 inline Sse2Lanes LoadSse2(const LaneTables& t, std::size_t lane) {
    return {Load128(t.inverseEven, lane), Load128(t.inverseOdd, lane), Load128(t.addendEven, lane),
            Load128(t.addendOdd, lane),   Load128(t.powerEven, lane),  Load128(t.powerOdd, lane)};
}

// Unscrambles 16 bytes of a block: base is K plus the terms of the block's bytes before them,
// c the constants of their places in the block. Returns the sum of their terms in every lane.
FOLIVRA_SSE2 inline __m128i UnscrambleVectorSse2(const std::uint8_t* in, std::uint8_t* out,
                                                 __m128i base, const Sse2Lanes& c) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i dEven =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(x, lowBytes), c.inverseEven), c.addendEven);
    const __m128i dOdd =
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(x, 8), c.inverseOdd), c.addendOdd);
    const __m128i pair = _mm_add_epi16(dEven, dOdd);
    __m128i sum = _mm_add_epi16(pair, _mm_slli_si128(pair, 2));
    sum = _mm_add_epi16(sum, _mm_slli_si128(sum, 4));
    sum = _mm_add_epi16(sum, _mm_slli_si128(sum, 8));
    const __m128i uEven = _mm_add_epi16(base, _mm_sub_epi16(sum, pair));
    const __m128i uOdd = _mm_add_epi16(uEven, dEven);
    const __m128i mask =
        _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(uEven, c.powerEven), 8),
                     _mm_andnot_si128(lowBytes, _mm_mullo_epi16(uOdd, c.powerOdd)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(x, mask));
    return _mm_shuffle_epi32(_mm_shufflehi_epi16(sum, 0xFF), 0xFF);
}

FOLIVRA_SSE2 std::uint16_t UnscrambleSse2(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                          std::uint16_t key) {
    constexpr std::size_t kBlock = 32;
    const LaneTables& t = Tables();
    const Sse2Lanes first = LoadSse2(t, 0);
    const Sse2Lanes second = LoadSse2(t, 8);
    const __m128i powBlock = _mm_set1_epi16(static_cast<short>(t.powers[kBlock]));
    __m128i k = _mm_set1_epi16(static_cast<short>(key));
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m128i total0 = UnscrambleVectorSse2(in + i, out + i, k, first);
        const __m128i total1 =
            UnscrambleVectorSse2(in + i + 16, out + i + 16, _mm_add_epi16(k, total0), second);
        k = _mm_mullo_epi16(_mm_add_epi16(k, _mm_add_epi16(total0, total1)), powBlock);
    }
    key = static_cast<std::uint16_t>(_mm_cvtsi128_si32(k));
    return UnscrambleReference(in + i, out + i, n - i, key);
}

// ---- AVX2: 16 lanes, 32 bytes per block ---------------------------------------------------

#define FOLIVRA_AVX2 __attribute__((target("avx2")))

FOLIVRA_AVX2 inline __m256i Load256(const std::array<std::uint16_t, kMaxLanes>& a) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(a.data()));
}

FOLIVRA_AVX2 std::uint16_t UnscrambleAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                          std::uint16_t key) {
    constexpr std::size_t kBlock = 32;
    const LaneTables& t = Tables();
    const __m256i inverseEven = Load256(t.inverseEven), inverseOdd = Load256(t.inverseOdd);
    const __m256i addendEven = Load256(t.addendEven), addendOdd = Load256(t.addendOdd);
    const __m256i powerEven = Load256(t.powerEven), powerOdd = Load256(t.powerOdd);
    const __m256i powBlock = _mm256_set1_epi16(static_cast<short>(t.powers[kBlock]));
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    __m256i k = _mm256_set1_epi16(static_cast<short>(key));
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i dEven = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_and_si256(x, lowBytes), inverseEven), addendEven);
        const __m256i dOdd =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(x, 8), inverseOdd), addendOdd);
        const __m256i pair = _mm256_add_epi16(dEven, dOdd);
        // Prefix sums within each 128-bit half, then the low half's total carried up.
        __m256i sum = _mm256_add_epi16(pair, _mm256_slli_si256(pair, 2));
        sum = _mm256_add_epi16(sum, _mm256_slli_si256(sum, 4));
        sum = _mm256_add_epi16(sum, _mm256_slli_si256(sum, 8));
        const __m256i halfTotals = _mm256_shuffle_epi32(_mm256_shufflehi_epi16(sum, 0xFF), 0xFF);
        sum = _mm256_add_epi16(sum, _mm256_permute2x128_si256(halfTotals, halfTotals, 0x08));
        const __m256i total =
            _mm256_add_epi16(halfTotals, _mm256_permute2x128_si256(halfTotals, halfTotals, 0x01));

        const __m256i uEven = _mm256_add_epi16(k, _mm256_sub_epi16(sum, pair));
        const __m256i uOdd = _mm256_add_epi16(uEven, dEven);
        const __m256i mask =
            _mm256_or_si256(_mm256_srli_epi16(_mm256_mullo_epi16(uEven, powerEven), 8),
                            _mm256_andnot_si256(lowBytes, _mm256_mullo_epi16(uOdd, powerOdd)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(x, mask));
        k = _mm256_mullo_epi16(_mm256_add_epi16(k, total), powBlock);
    }
    key = static_cast<std::uint16_t>(_mm256_cvtsi256_si32(k));
    return UnscrambleReference(in + i, out + i, n - i, key);
}

// ---- AVX-512 (BW): 32 lanes, 64 bytes per block -------------------------------------------

#define FOLIVRA_AVX512 __attribute__((target("avx512f,avx512bw")))

FOLIVRA_AVX512 inline __m512i Load512(const std::array<std::uint16_t, kMaxLanes>& a) {
    return _mm512_load_si512(a.data());
}

FOLIVRA_AVX512 std::uint16_t UnscrambleAvx512(const std::uint8_t* in, std::uint8_t* out,
                                              std::size_t n, std::uint16_t key) {
    constexpr std::size_t kBlock = 64;
    const LaneTables& t = Tables();
    const __m512i inverseEven = Load512(t.inverseEven), inverseOdd = Load512(t.inverseOdd);
    const __m512i addendEven = Load512(t.addendEven), addendOdd = Load512(t.addendOdd);
    const __m512i powerEven = Load512(t.powerEven), powerOdd = Load512(t.powerOdd);
    const __m512i powBlock = _mm512_set1_epi16(static_cast<short>(t.powers[kBlock]));
    const __m512i lowBytes = _mm512_set1_epi16(0x00FF);
    __m512i k = _mm512_set1_epi16(static_cast<short>(key));
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m512i x = _mm512_loadu_si512(in + i);
        const __m512i dEven = _mm512_add_epi16(
            _mm512_mullo_epi16(_mm512_and_si512(x, lowBytes), inverseEven), addendEven);
        const __m512i dOdd =
            _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(x, 8), inverseOdd), addendOdd);
        const __m512i pair = _mm512_add_epi16(dEven, dOdd);
        // Prefix sums within each 128-bit quarter, then the totals of the quarters before it.
        __m512i sum = _mm512_add_epi16(pair, _mm512_bslli_epi128(pair, 2));
        sum = _mm512_add_epi16(sum, _mm512_bslli_epi128(sum, 4));
        sum = _mm512_add_epi16(sum, _mm512_bslli_epi128(sum, 8));
        const __m512i q = _mm512_shuffle_epi32(_mm512_shufflehi_epi16(sum, 0xFF), _MM_PERM_DDDD);
        const __m512i before = _mm512_add_epi16(
            _mm512_maskz_shuffle_i64x2(0xFC, q, q, _MM_SHUFFLE(2, 1, 0, 0)),
            _mm512_add_epi16(_mm512_maskz_shuffle_i64x2(0xF0, q, q, _MM_SHUFFLE(1, 0, 0, 0)),
                             _mm512_maskz_shuffle_i64x2(0xC0, q, q, _MM_SHUFFLE(0, 0, 0, 0))));
        sum = _mm512_add_epi16(sum, before);
        const __m512i through = _mm512_add_epi16(before, q);
        const __m512i total = _mm512_shuffle_i64x2(through, through, _MM_SHUFFLE(3, 3, 3, 3));

        const __m512i uEven = _mm512_add_epi16(k, _mm512_sub_epi16(sum, pair));
        const __m512i uOdd = _mm512_add_epi16(uEven, dEven);
        const __m512i mask =
            _mm512_or_si512(_mm512_srli_epi16(_mm512_mullo_epi16(uEven, powerEven), 8),
                            _mm512_andnot_si512(lowBytes, _mm512_mullo_epi16(uOdd, powerOdd)));
        _mm512_storeu_si512(out + i, _mm512_xor_si512(x, mask));
        k = _mm512_mullo_epi16(_mm512_add_epi16(k, total), powBlock);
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
