/*
 * Holds the bounded read that every ByteSource shares, and the in-memory copy; implementations of
 * ReadChecked only ever receive ranges that fit.
 */
#include "byte_source.h"

#include <cstring>

#include "error.h"
#include "messages.h"

namespace folivra {

void ByteSource::ReadAt(std::uint64_t offset, std::uint64_t n, char* target) {
    if (!Fits(offset, n, Length()) || !ReadChecked(offset, n, target)) {
        throw Error(std::string(messages::kStreamReadError));
    }
}

bool BufferSource::ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) {
    // With n of 0, memcpy is skipped.
    if (n != 0) std::memcpy(target, bytes_.data() + offset, n);
    return true;
}

}  // namespace folivra
