#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace folivra {

// Every failure the reader reports carries one of the system's own messages (see messages.h).
// Errors are caught only where a failure becomes a result, and at the boundary to the GUI.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Bytes of an entry that do not match the publication's block hashes; they are never handed out.
// offset: the first byte of the entry's first damaged block.
class DamagedEntry : public Error {
  public:
    DamagedEntry(const std::string& message, std::uint64_t offset)
        : Error(message), offset_(offset) {}
    std::uint64_t Offset() const { return offset_; }

  private:
    std::uint64_t offset_;
};

}  // namespace folivra
