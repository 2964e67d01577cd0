#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_vfs;

namespace folivra {

// The running key where a read of the stored entry starts: the scrambler's initial key (each
// block of the image: key_sync.h), or the one that the stored bytes before it give (the header
// and the list of digests).
enum class KeyAtStart { Initial, Running };

// Reads count bytes of an index entry, from offset on, into target; throws Error when it cannot.
using EntryReader =
    std::function<void(std::uint64_t offset, std::size_t count, char* target, KeyAtStart key)>;

// The database image is checked in blocks of this size, each against its own digest.
inline constexpr std::size_t kIndexBlockSize = 64 * 1024;

// The number of blocks of an image of that many bytes.
std::uint64_t IndexBlockCount(std::uint64_t imageSize);

// The entry of an image as the container writer takes it: pieces joined in order, some of them
// in own, the blocks views into the image.
// own is never short enough to lie inside the string itself (the header alone is 56 bytes), so
// moving the parts keeps the views into it.
struct SearchEntryParts {
    std::string own;  // the header, the list of digests and each block's key bytes
    std::vector<std::string_view> pieces;
};
SearchEntryParts MakeSearchEntry(std::string_view image);

// The database image of an index entry, read in blocks as SQLite first asks for them and each
// block checked against its digest then, so that opening a large index costs no more than the
// pages a search reads. The header and the list of block digests are read and checked at once.
class IndexImage {
  public:
    // Throws Error ("The search index ...") when the header or the list is not right.
    IndexImage(std::uint64_t entrySize, EntryReader read);
    ~IndexImage();
    IndexImage(const IndexImage&) = delete;
    IndexImage& operator=(const IndexImage&) = delete;

    std::uint64_t Size() const { return size_; }
    // Copies image bytes into target, reading and checking the blocks not read before; throws
    // Error when a block cannot be read or does not match its digest.
    void Read(std::uint64_t offset, std::size_t count, char* target);
    // True once a block did not match its digest.
    bool Damaged() const { return damaged_; }

    // Opens the image read-only, through a file system of its own that reads from this image,
    // which must outlive the connection. Throws Error.
    sqlite3* Open();

  private:
    const char* Block(std::uint64_t n);

    EntryReader read_;
    std::uint64_t size_ = 0;
    std::string digests_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    bool damaged_ = false;
    std::unique_ptr<sqlite3_vfs> vfs_;
    std::string vfsName_;
};

}  // namespace folivra
