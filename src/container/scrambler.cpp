#include "scrambler.h"

#include <string>

namespace folivra {

// The three constants every writer and reader of the container shares (docs/format.md).
namespace scrambler {
const std::uint16_t kInitialKey = 0x4F1B;
const std::uint16_t kMultiplier = 0xA3D5;
const std::uint16_t kAddend = 0x2C69;
}  // namespace scrambler

namespace {

// In unsigned 32-bit arithmetic: the 16-bit operands would be promoted to int, whose product
// (key + stored) * multiplier overflows.
inline std::uint16_t NextKey(std::uint16_t key, std::uint8_t stored) {
    const std::uint32_t sum = std::uint32_t{key} + stored;
    return static_cast<std::uint16_t>(sum * scrambler::kMultiplier + scrambler::kAddend);
}

}  // namespace

std::uint16_t UnscrambleReference(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                  std::uint16_t key) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t stored = in[i];
        out[i] = static_cast<std::uint8_t>(stored ^ (key >> 8));
        key = NextKey(key, stored);
    }
    return key;
}

std::uint16_t Scramble(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                       std::uint16_t key) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto stored = static_cast<std::uint8_t>(in[i] ^ (key >> 8));
        out[i] = stored;
        key = NextKey(key, stored);
    }
    return key;
}

std::uint16_t Unscramble(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                         std::uint16_t key) {
    static const ScramblerVariant best = AvailableScramblerVariants().back();
    return UnscrambleWith(best, in, out, n, key);
}

}  // namespace folivra
