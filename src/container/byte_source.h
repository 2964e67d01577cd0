#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace folivra {

// The one bounded reader of container bytes: every read names an offset and a length and is
// checked against the real length (without overflow) before anything is allocated or read.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Length() const = 0;
    // Copies n bytes at offset into target; throws "Stream read error" when they are not all
    // there.
    void ReadAt(std::uint64_t offset, std::uint64_t n, char* target);
    // True when [offset, offset + n) lies within the first `end` bytes.
    static bool Fits(std::uint64_t offset, std::uint64_t n, std::uint64_t end) {
        return offset <= end && n <= end - offset;
    }

  protected:
    // Called with a range already checked against Length().
    virtual bool ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) = 0;
};

// A container file on disk, opened for reading (other readers and writers may share it).
class FileSource final : public ByteSource {
  public:
    // Throws "<path> could not be opened." when the path names no readable regular file.
    explicit FileSource(const std::string& path);
    std::uint64_t Length() const override { return length_; }

  private:
    bool ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) override;

    std::ifstream file_;
    std::uint64_t length_ = 0;
};

// Container bytes already in memory (tests, fuzzing, tools).
class BufferSource final : public ByteSource {
  public:
    explicit BufferSource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Length() const override { return bytes_.size(); }

  private:
    bool ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) override;

    std::string_view bytes_;
};

}  // namespace folivra
