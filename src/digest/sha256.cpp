#include "sha256.h"

#include <nettle/sha2.h>

namespace folivra {

static_assert(SHA256_DIGEST_SIZE == std::tuple_size_v<Sha256Digest>);

struct Sha256::State {
    sha256_ctx context;
};

Sha256::Sha256() : state_(new State) {
    sha256_init(&state_->context);
}

Sha256::~Sha256() {
    delete state_;
}

void Sha256::Update(const void* data, std::size_t size) {
    sha256_update(&state_->context, size, static_cast<const std::uint8_t*>(data));
}

Sha256Digest Sha256::Digest() {
    Sha256Digest digest{};
    sha256_digest(&state_->context, digest.size(), digest.data());
    return digest;
}

std::string Sha256::HexDigest() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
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
