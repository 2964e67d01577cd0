#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "content_scheme.h"
#include "environment.h"
#include "test_container.h"

namespace folivra {
namespace {

namespace fs = std::filesystem;

bool HasUpperCase(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Puts TMP and TEMP back as they were.
class TempVariables {
  public:
    TempVariables() {
        for (int i = 0; i < 2; ++i) {
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
        }
    }
    ~TempVariables() {
        for (int i = 0; i < 2; ++i) testing::SetEnv(kNames[i], saved_[i]);
    }

  private:
    static constexpr const char* kNames[2] = {"TMP", "TEMP"};
    std::optional<std::string> saved_[2];
};

TEST(SpecialFolderWin32, TempIsTheUsersTemporaryFolderLoweredWithABackslash) {
    TempVariables restore;
    testing::ScratchDir scratch("Folivra-Temp-CASE");
    const std::string folder = scratch.Path().string();
    ASSERT_TRUE(HasUpperCase(folder));
    for (const std::string& variable : {folder, folder + "\\"}) {
        testing::SetEnv("TMP", variable);
        testing::SetEnv("TEMP", variable);
        EXPECT_EQ(SpecialFolder("TEMP"), Lowered(folder) + "\\") << variable;
    }
}

TEST(SpecialFolderWin32, TheFourFoldersAreLoweredAndEndWithABackslash) {
    for (const char* name : {"WINDOWS", "SYSTEM", "TEMP", "CURRENT"}) {
        const std::string folder = SpecialFolder(name);
        ASSERT_GE(folder.size(), 3u) << name;
        EXPECT_EQ(folder.back(), '\\') << name;
        EXPECT_NE(folder[folder.size() - 2], '\\') << name;
        EXPECT_FALSE(HasUpperCase(folder)) << name;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    EXPECT_EQ(SpecialFolder("SYSTEM").rfind(SpecialFolder("WINDOWS"), 0), 0u);
    EXPECT_EQ(SpecialFolder("CURRENT"), Lowered(fs::current_path().string()) + "\\");
}

TEST(SpecialFolderWin32, NamesCompareCaseSensitivelyAndOthersGiveNothing) {
    for (const char* name : {"temp", "Windows", "current", "", "HOME", "TEMP\\"}) {
        EXPECT_EQ(SpecialFolder(name), "") << name;
    }
}

}  // namespace
}  // namespace folivra
