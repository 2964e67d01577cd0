#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

}  // namespace folivra
