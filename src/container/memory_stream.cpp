/*
 * Keeps one string and a position that never passes its end. Writes overwrite from the position
 * and append the rest, and reads copy up to the end.
 */
#include "memory_stream.h"

#include <algorithm>
#include <cstring>

namespace folivra {

std::string MemoryStream::TakeBytes() {
    std::string bytes = std::move(bytes_);
    Clear();
    return bytes;
}

void MemoryStream::Seek(std::size_t position) {
    position_ = std::min(position, bytes_.size());
}

void MemoryStream::Clear() {
    bytes_.clear();
    position_ = 0;
}

void MemoryStream::Write(std::string_view bytes) {
    // For example, with size 10 and position 8, a 5-byte write replaces 2 bytes and appends 3,
    // leaving size and position at 13.
    const std::size_t overlap = std::min(bytes.size(), bytes_.size() - position_);
    bytes_.replace(position_, overlap, bytes);
    position_ += bytes.size();
}

std::size_t MemoryStream::Read(void* buffer, std::size_t count) {
    const std::size_t n = std::min(count, bytes_.size() - position_);
    if (n != 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

}  // namespace folivra
