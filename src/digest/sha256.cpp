/*
 * Hexadecimal and one-shot digests, built on each platform's Update and Digest.
 */
#include "sha256.h"

// What every platform's SHA-256 shares.
namespace folivra {

std::string Sha256::HexDigest() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // Each byte gives two digits, high half first: 0x3f gives "3f".
    for (const std::uint8_t byte : Digest()) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

Sha256Digest Sha256Of(std::string_view bytes) {
    Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.Digest();
}

}  // namespace folivra
