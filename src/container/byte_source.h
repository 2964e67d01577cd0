#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace folivra {

// The one bounded reader of container bytes: every read names an offset and a length and is
// checked against the real length (without overflow) before anything is allocated or read.
//
// Reads never move a shared file position, so one source may serve several threads at once.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Length() const = 0;
    // True when the bytes behind the source are no longer those it was opened on (a file
    // rewritten in place); bytes read since may mix two versions.
    virtual bool Changed() const { return false; }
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

// What tells one file from another, or from itself after a rewrite: device, inode, size and
// modification time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path names now; false when it cannot be taken.
bool IdentityOfPath(const std::string& path, FileIdentity& identity);

// The file's name for a message. A publication handed over as an open descriptor is read through
// a path such as "/proc/self/fd/5"; a message names the file that descriptor stands for, where it
// is now. Any other path is itself.
std::string FileNameForMessages(const std::string& path);

// A container file on disk, opened for reading (other readers and writers may share it). Reads
// are positioned reads, safe from several threads. The open file keeps its bytes even when the
// path is replaced by another file.
class FileSource final : public ByteSource {
  public:
    // Throws "<path> could not be opened." when the path names no readable regular file.
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t Length() const override { return identity_.size; }
    bool Changed() const override;
    const FileIdentity& Identity() const { return identity_; }

  private:
    bool ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) override;

    int descriptor_ = -1;
    FileIdentity identity_;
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
