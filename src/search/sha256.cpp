/*
 * Hashes a byte string with SHA-256 through OpenSSL's one-shot EVP_Digest, and throws Error when
 * the call fails or yields a digest of another length.
 */
#include "sha256.h"

#include <openssl/evp.h>

#include "error.h"

namespace folivra {

Sha256Digest Sha256(std::string_view bytes) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
            1 ||
        length != digest.size()) {
        throw Error("SHA-256 is not available");
    }
    return digest;
}

}  // namespace folivra
