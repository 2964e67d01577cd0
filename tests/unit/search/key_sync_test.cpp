#include "key_sync.h"

#include <gtest/gtest.h>

#include "scrambler.h"

namespace folivra {
namespace {

// From every key there is, the key bytes bring the running key back to the initial key: every
// block of an index can be stored from it, whatever came before.
TEST(KeySyncBytes, BringEveryKeyBackToTheInitialKey) {
    for (unsigned key = 0; key < 65536; ++key) {
        const std::array<char, kKeySyncBytes> plain = KeySyncBytes(static_cast<std::uint16_t>(key));
        std::uint8_t stored[kKeySyncBytes];
        const std::uint16_t after = Scramble(reinterpret_cast<const std::uint8_t*>(plain.data()),
                                             stored, plain.size(), static_cast<std::uint16_t>(key));
        ASSERT_EQ(after, scrambler::kInitialKey) << key;
    }
}

}  // namespace
}  // namespace folivra
