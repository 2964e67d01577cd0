#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "error.h"
#include "sha256.h"

// A file of the reader's own stored compressed in a publication (the reader program, the Flash
// player's files), with its size and digest, so that nothing damaged is ever run:
//
//   offset  width  field
//   0       4      0x184D2A50, little-endian: a zstd skippable frame, which zstd passes over
//   4       4      48, little-endian: the length of the rest of that frame
//   8       8      the mark "FVPACKED"
//   16      8      n, the file's length, unsigned little-endian
//   24      32     the SHA-256 of the file's n bytes
//   56      ...    zstd frames that give exactly those n bytes
//
// So `zstd -d` turns such an entry back into the file. docs/format.md, "Packed files".
namespace folivra {

inline constexpr std::size_t kPackedHeaderSize = 56;

// What is wrong with a packed file (truncated, not of this form, or not matching its digest);
// the message says which, for verify. The front program and the reader tell their users in one
// sentence that the publication is damaged.
class PackedFileDamaged : public Error {
  public:
    explicit PackedFileDamaged(const std::string& what) : Error(what) {}
};

// The packed form of bytes, compressed at the zstd level given (packed_file_writer.cpp, which the
// front program does without: it never compresses).
std::string PackBytes(std::string_view bytes, int level);

// The header of a packed file of size bytes with this digest.
std::string PackedFileHeader(std::uint64_t size, const Sha256Digest& digest);

// True when bytes begin like a packed file.
bool LooksPacked(std::string_view bytes);

// Reads a packed file through read (which fills up to n bytes and returns how many, 0 at the
// end) and hands the file's bytes, in order, to take. Throws PackedFileDamaged, after take has
// seen some of the bytes, when the data is not whole or not the file its digest names: a caller
// keeps them somewhere private and uses none of them until this returns. Never holds more than
// a block of either side in memory; the length in the header sizes nothing.
using PackedRead = std::function<std::size_t(char* buffer, std::size_t n)>;
using PackedTake = std::function<void(std::string_view bytes)>;
void UnpackFile(const PackedRead& read, const PackedTake& take);

// The file of a packed entry of the container, read and checked whole into memory.
class ContainerFile;
struct IndexEntry;
void UnpackEntry(const ContainerFile& container, const IndexEntry& entry, const PackedTake& take);
std::string UnpackedEntryBytes(const ContainerFile& container, const IndexEntry& entry);

// The file's length as its header gives it (for info); throws PackedFileDamaged when the entry
// has no header.
std::uint64_t PackedFileSize(const ContainerFile& container, const IndexEntry& entry);

}  // namespace folivra
