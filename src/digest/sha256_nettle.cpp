/*
 * SHA-256 through Nettle, its context kept behind the header's opaque State pointer.
 */
#include <nettle/sha2.h>

#include "sha256.h"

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

// Nettle's sha256_digest also reinitialises the context, so the object then hashes afresh.
Sha256Digest Sha256::Digest() {
    Sha256Digest digest{};
    sha256_digest(&state_->context, digest.size(), digest.data());
    return digest;
}

}  // namespace folivra
