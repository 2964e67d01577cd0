#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace folivra {

// The entry scrambler: a 16-bit running key that advances with the stored byte in both
// directions: key := (key + stored) * kMultiplier + kAddend (mod 65536). Values: docs/format.md.
namespace scrambler {
extern const std::uint16_t kInitialKey;
extern const std::uint16_t kMultiplier;
extern const std::uint16_t kAddend;
}  // namespace scrambler

// Unscrambles n bytes from in to out (they may be the same buffer); returns the key that follows.
std::uint16_t Unscramble(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                         std::uint16_t key);
// Scrambles n plain bytes from in to out (they may be the same buffer); returns the next key.
std::uint16_t Scramble(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint16_t key);

// The unscrambling variants, chosen once at run time by what the processor has; each gives the
// same bytes as the plain loop.
enum class ScramblerVariant { Portable, Sse2, Avx2, Avx512 };
std::vector<ScramblerVariant> AvailableScramblerVariants();
std::uint16_t UnscrambleWith(ScramblerVariant variant, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t n, std::uint16_t key);
// The plain byte-by-byte loop, the reference for every variant.
std::uint16_t UnscrambleReference(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                  std::uint16_t key);

}  // namespace folivra
