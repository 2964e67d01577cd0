/*
 * Tests WriteFileInFolder and RemoveFileQuietly. A written file is made or replaced whole. A name
 * that is not a single path component, or a folder that does not exist, is refused with the same
 * Error text. Each test gets its own root_ holding temp and temp/sub, and TearDown removes all of
 * it.
 */
#include "temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "error.h"
#include "test_container.h"

namespace folivra {
namespace {
namespace fs = std::filesystem;

class TemporaryFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // create_directory returns false when the name already exists, so random names are drawn
        // until one is new.
        do {
            root_ = testing::ScratchBase() / ("folivra-file-test-" + std::to_string(random()));
        } while (!fs::create_directory(root_));
        fs::create_directory(root_ / "temp");
        fs::create_directory(root_ / "temp" / "sub");
    }
    void TearDown() override {
        std::error_code ignored;
        // Errors are ignored so that a failing cleanup cannot throw from TearDown.
        fs::remove_all(root_, ignored);
    }

    // The trailing slash makes Folder() + name the file's full path.
    std::string Folder() const { return (root_ / "temp").string() + "/"; }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        // Reads the whole file in binary mode, so zero bytes and line ends come back unchanged.
        return {std::istreambuf_iterator<char>(file), {}};
    }

    fs::path root_;
};

TEST_F(TemporaryFileTest, CreatesOrReplacesTheFileInTheFolder) {
    const std::string path = WriteFileInFolder(Folder(), "blue.skn", "a longer first version");
    EXPECT_EQ(path, Folder() + "blue.skn");
    // Nine bytes written over a 22-byte version show that the file is replaced: any leftover bytes
    // would make Read longer. The string is built with its length so its zero byte is kept.
    EXPECT_EQ(WriteFileInFolder(Folder(), "blue.skn", std::string("new\0bytes", 9)), path);
    EXPECT_EQ(Read(path), std::string("new\0bytes", 9));
    EXPECT_EQ(WriteFileInFolder(Folder(), "empty.skn", ""), Folder() + "empty.skn");
    EXPECT_EQ(fs::file_size(Folder() + "empty.skn"), 0u);

    RemoveFileQuietly(path);
    EXPECT_FALSE(fs::exists(path));
    // Removing a file that is already gone must not throw.
    EXPECT_NO_THROW(RemoveFileQuietly(path));
}

// A name that is not one path component would leave the folder (or name the folder itself):
// it fails as a file that cannot be created, and nothing is written anywhere.
TEST_F(TemporaryFileTest, RefusesNamesThatAreNotOnePathComponent) {
    const std::string names[] = {"",       ".",          "..",           "sub/blue.skn",
                                 "../out", "a\\..\\out", "/tmp/abs.skn", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        try {
            WriteFileInFolder(Folder(), name, "skin");
            ADD_FAILURE() << "no error for " << name;
        } catch (const Error& error) {
            // Compared as C texts: a zero byte in the name ends the message there.
            EXPECT_STREQ(error.what(), ("Cannot create file \"" + Folder() + name + "\".").c_str());
        }
    }
    // sub stays empty, and root_ and temp still hold one entry each, so no refused name wrote
    // anything anywhere.
    EXPECT_EQ(fs::directory_iterator(root_ / "temp" / "sub"), fs::directory_iterator());
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "temp"), fs::directory_iterator()), 1);
}

TEST_F(TemporaryFileTest, AFolderThatDoesNotExistCannotHoldTheFile) {
    const std::string folder = (root_ / "missing").string() + "/";
    try {
        WriteFileInFolder(folder, "blue.skn", "skin");
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), "Cannot create file \"" + folder + "blue.skn\".");
    }
}

}  // namespace
}  // namespace folivra
