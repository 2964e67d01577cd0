#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace folivra {

// An in-memory byte stream with a position, as the container operations and their callers use
// it: writes go to the current position (growing the stream), reads come from it.
class MemoryStream {
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& Bytes() const { return bytes_; }
    std::string TakeBytes();  // empties the stream
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    void Seek(std::size_t position);  // clamps to Size()
    void Clear();

    // Writes at the position, overwriting or growing, and leaves the position behind the bytes.
    void Write(std::string_view bytes);
    // Reserves room for n more bytes at the end, before a write of known length.
    void Reserve(std::size_t n) { bytes_.reserve(bytes_.size() + n); }
    // Copies up to count bytes from the position into buffer; returns how many were copied.
    std::size_t Read(void* buffer, std::size_t count);

    // Writes n bytes at the position that fill(char* target) produces in the stream's own buffer,
    // so a large write needs no second copy. If fill throws, the stream is left as it was.
    template <class Fill>
    void WriteInPlace(std::size_t n, Fill&& fill);

  private:
    std::string bytes_;
    std::size_t position_ = 0;
};

template <class Fill>
void MemoryStream::WriteInPlace(std::size_t n, Fill&& fill) {
    if (position_ != bytes_.size()) {  // overwriting: keep the old bytes until fill succeeds
        std::string staged(n, '\0');
        fill(staged.data());
        Write(staged);
        return;
    }
    const std::size_t oldSize = bytes_.size();
    bytes_.resize(oldSize + n);
    try {
        fill(bytes_.data() + oldSize);
    } catch (...) {
        bytes_.resize(oldSize);
        throw;
    }
    position_ = bytes_.size();
}

}  // namespace folivra
