#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace folivra {

// The running key that unscrambles a stored byte depends on every stored byte before it, so
// reading from the middle of an entry needs those bytes read first. Each block of a search
// index's image is therefore stored from the scrambler's initial key: before each block the
// writer puts kKeySyncBytes plain bytes chosen so that, scrambled, they bring the running key
// back to the initial key, and a reader reads any block with that key, nothing before it.
inline constexpr std::size_t kKeySyncBytes = 4;

// The plain bytes that, scrambled from key, leave the running key at the initial key.
std::array<char, kKeySyncBytes> KeySyncBytes(std::uint16_t key);

}  // namespace folivra
