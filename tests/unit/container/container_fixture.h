#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "scrambler.h"
#include "trailer.h"

namespace folivra::testing {

inline std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    Scramble(data, data, bytes.size(), scrambler::kInitialKey);
    return bytes;
}

// The message of the Error that f throws, or "(no error)".
template <class F>
std::string ErrorMessage(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// A container assembled by hand, so a test can state any index text and any trailer field.
struct RawContainer {
    std::string program = "#!reader program";
    std::string index;                 // plain index text
    std::vector<std::string> entries;  // plain entry bytes, in store order
    std::string basePath = "D:\\Books\\Course One\\";
    std::string signature = "Folivra 3.0|6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";
    std::optional<std::int32_t> storeOffset;  // default: the program's length
    std::optional<std::int32_t> indexSize;    // default: the index text's length

    std::string Bytes() const {
        std::string bytes = program + Scrambled(index);
        for (const std::string& entry : entries) bytes += Scrambled(entry);
        TContainerTrailer trailer;
        trailer.StoreOffset = storeOffset.value_or(static_cast<std::int32_t>(program.size()));
        trailer.IndexSize = indexSize.value_or(static_cast<std::int32_t>(index.size()));
        trailer.BasePath = TContainerTrailer::TextField(basePath);
        trailer.Signature = TContainerTrailer::TextField(signature);
        const auto tail = trailer.Serialize();
        return bytes.append(tail.begin(), tail.end());
    }
};

// A folder of its own for one test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("folivra-container-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

    // Writes bytes to a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace folivra::testing
