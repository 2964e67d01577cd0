#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "registry.h"

namespace folivra::testing_support {

// Points the registry store at a file in a fresh private folder for one test, and removes the
// folder afterwards.
class TemporaryStore : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "folivra-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        file_ = folder_ / "registry.sqlite3";
        setenv(kRegistryFileVariable, file_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv(kRegistryFileVariable);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Removes the store file with its journal files, as if nothing had ever been written.
    void RemoveStore() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }

    std::filesystem::path folder_;
    std::filesystem::path file_;
};

}  // namespace folivra::testing_support
