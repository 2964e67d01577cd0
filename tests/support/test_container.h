#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "memory_stream.h"

// Publications built by hand for tests, so a test can state any index text and trailer field.
namespace folivra::testing {

inline constexpr const char* kTestBasePath = "D:\\Books\\Course One\\";
inline constexpr const char* kTestSignature = "Folivra 3.0|6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";

// Plain bytes scrambled from the initial key, as a writer stores the index and each entry.
std::string Scrambled(std::string bytes);
// Rewinds in, unscrambles all of its bytes and writes them to out at out's position (the stream
// form of Unscramble, which the reader itself never needs).
void UnscrambleStream(MemoryStream& in, MemoryStream& out, std::uint16_t key);

struct RawContainer {
    std::string program = "#!reader program";
    std::string index;                 // plain index text
    std::vector<std::string> entries;  // plain entry bytes, in store order
    std::string basePath = kTestBasePath;
    std::string signature = kTestSignature;
    std::optional<std::int32_t> storeOffset;  // default: the program's length
    std::optional<std::int32_t> indexSize;    // default: the index text's length
    // Stored bytes changed after scrambling, as damage on a disk or in a download changes them:
    // (entry, offset) pairs, each flipping the lowest bit of that stored byte.
    std::vector<std::pair<std::size_t, std::size_t>> flips;

    // The whole file: program, scrambled index and entries, trailer.
    std::string Bytes() const;
};

// One file of a test publication: its store path and its plain bytes.
using StoreFile = std::pair<std::string, std::string>;

// A well-formed container of the files, with index lines as a writer writes them.
RawContainer ContainerOf(const std::vector<StoreFile>& files,
                         const std::string& basePath = kTestBasePath,
                         const std::string& signature = kTestSignature);

// The block hash list of the files, in store order, as folivra-pack makes it.
std::string BlockListOf(const std::vector<StoreFile>& files);
// A well-formed container of the files followed by their block hash list, as folivra-pack writes
// one (damage it through flips).
RawContainer HashedContainerOf(const std::vector<StoreFile>& files,
                               const std::string& basePath = kTestBasePath,
                               const std::string& signature = kTestSignature);

void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Gives target's name to replacement while target may still be open: target is first moved
// aside (to target.old), the replacement every platform allows for an open file.
void ReplaceFile(const std::filesystem::path& replacement, const std::filesystem::path& target);

// A fresh, empty folder for one test, removed with the object.
// The system's temporary folder as the program found it at its first call. Tests point the
// variables it comes from (TMP on Windows) into scratch folders of their own, which are gone
// after the test; scratch folders are made here instead.
const std::filesystem::path& ScratchBase();

class ScratchDir {
  public:
    explicit ScratchDir(const std::string& prefix = "folivra-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes bytes to a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

}  // namespace folivra::testing
