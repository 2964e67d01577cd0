#include "key_sync.h"

#include <vector>

#include "error.h"
#include "scrambler.h"

namespace folivra {
namespace {

using scrambler::kAddend;
using scrambler::kMultiplier;

std::uint16_t Step(std::uint16_t key, unsigned stored) {
    return static_cast<std::uint16_t>((key + stored) * kMultiplier + kAddend);
}

// The key before a step that gives `after` with the stored byte: the step undone.
std::uint16_t Before(std::uint16_t after, unsigned stored) {
    static const std::uint16_t inverse = [] {  // of the odd multiplier, modulo 65536
        std::uint16_t x = 1;
        while (static_cast<std::uint16_t>(x * kMultiplier) != 1) x += 2;
        return x;
    }();
    return static_cast<std::uint16_t>((after - kAddend) * inverse - stored);
}

// For each key, two stored bytes that take it to the initial key (first << 8 | second), or -1.
const std::vector<int>& LastTwo() {
    static const std::vector<int> table = [] {
        std::vector<int> made(65536, -1);
        for (unsigned second = 0; second < 256; ++second) {
            const std::uint16_t middle = Before(scrambler::kInitialKey, second);
            for (unsigned first = 0; first < 256; ++first) {
                made[Before(middle, first)] = static_cast<int>(first << 8 | second);
            }
        }
        return made;
    }();
    return table;
}

}  // namespace

std::array<char, kKeySyncBytes> KeySyncBytes(std::uint16_t key) {
    // Two bytes forward meet two bytes back: 65,536 ways to go from key reach some 18,000 keys,
    // as many lie two bytes before the initial key; the first meeting is taken.
    const std::vector<int>& lastTwo = LastTwo();
    for (unsigned first = 0; first < 256; ++first) {
        const std::uint16_t one = Step(key, first);
        for (unsigned second = 0; second < 256; ++second) {
            const std::uint16_t two = Step(one, second);
            if (lastTwo[two] < 0) continue;
            const unsigned stored[kKeySyncBytes] = {first, second,
                                                    static_cast<unsigned>(lastTwo[two]) >> 8,
                                                    static_cast<unsigned>(lastTwo[two]) & 0xFF};
            // Plain byte = stored byte XOR the high byte of the key it is scrambled with.
            std::array<char, kKeySyncBytes> plain{};
            std::uint16_t running = key;
            for (std::size_t i = 0; i < kKeySyncBytes; ++i) {
                plain[i] = static_cast<char>(stored[i] ^ (running >> 8));
                running = Step(running, stored[i]);
            }
            return plain;
        }
    }
    throw Error("The scrambler's key cannot be brought back to its start in four bytes");
}

}  // namespace folivra
