/*
 * SHA-256 through Windows CNG: one algorithm provider shared by the process, and one hash object
 * per Sha256, replaced after each digest.
 */
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <new>

#include "sha256.h"

namespace folivra {
namespace {

// The system's SHA-256 provider, opened once for the process.
BCRYPT_ALG_HANDLE Provider() {
    // The provider opens on first use; a failure throws std::bad_alloc, and a later call tries
    // again since the static stays uninitialised.
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
            throw std::bad_alloc();
        }
        return handle;
    }();
    return provider;
}

BCRYPT_HASH_HANDLE NewHash() {
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!BCRYPT_SUCCESS(BCryptCreateHash(Provider(), &hash, nullptr, 0, nullptr, 0, 0))) {
        throw std::bad_alloc();
    }
    return hash;
}

}  // namespace

struct Sha256::State {
    BCRYPT_HASH_HANDLE hash;
};

Sha256::Sha256() : state_(new State{NewHash()}) {}

Sha256::~Sha256() {
    BCryptDestroyHash(state_->hash);
    delete state_;
}

// The system takes at most 4 GiB at once.
void Sha256::Update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Data is passed in parts of at most 0x40000000 bytes, so each length fits a ULONG.
    while (size > 0) {
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes), part, 0);
        bytes += part;
        size -= part;
    }
}

Sha256Digest Sha256::Digest() {
    Sha256Digest digest{};
    BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    // A finished CNG hash takes no more data, so a new one is made for the next use.
    BCryptDestroyHash(state_->hash);
    state_->hash = NewHash();
    return digest;
}

}  // namespace folivra
