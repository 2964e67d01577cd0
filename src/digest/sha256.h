#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace folivra {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 fed in pieces; Digest and HexDigest finish it, and it then starts afresh.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, std::size_t size);
    Sha256Digest Digest();
    // The digest in lower-case hexadecimal.
    std::string HexDigest();

  private:
    struct State;
    State* state_;
};

Sha256Digest Sha256Of(std::string_view bytes);

}  // namespace folivra
