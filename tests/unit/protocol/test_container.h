#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "file_index.h"
#include "scrambler.h"
#include "trailer.h"

namespace folivra::testing {

// Writes a small publication: a stand-in reader program, the scrambled index of the entries'
// lookup keys, the scrambled entries and the trailer.
inline void WriteTestContainer(const std::filesystem::path& file, const std::string& basePath,
                               const std::vector<std::pair<std::string, std::string>>& entries) {
    // Each call scrambles its own copy in place, starting from scrambler::kInitialKey, so the
    // index and every entry are scrambled separately from the same key.
    auto scrambled = [](std::string bytes) {
        auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
        Scramble(data, data, bytes.size(), scrambler::kInitialKey);
        return bytes;
    };
    const std::string reader = "#!reader program stand-in\n";
    std::string index;
    for (const auto& [storePath, bytes] : entries) {
        // One index line per entry: its lookup key, a bar, its byte count and CR LF, so a 5-byte
        // entry ends its line with "|5\r\n".
        index += LookupKey(basePath, storePath) + "|" + std::to_string(bytes.size()) + "\r\n";
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << reader << scrambled(index);
    for (const auto& entry : entries) out << scrambled(entry.second);
    TContainerTrailer trailer;
    trailer.StoreOffset = static_cast<std::int32_t>(reader.size());
    trailer.IndexSize = static_cast<std::int32_t>(index.size());
    trailer.BasePath = TContainerTrailer::TextField(basePath);
    trailer.Signature =
        TContainerTrailer::TextField("Folivra 3.0|6A41F0D3-92C7-4E58-B1A9-D37E05C8264B");
    const auto bytes = trailer.Serialize();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder for one test, removed with the object.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(std::random_device{}()))) {
        // Clears any leftover folder of the same random name before making it fresh.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // Errors are ignored so that cleanup cannot throw from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace folivra::testing
