#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "commands.h"
#include "writer.h"

namespace folivra::pack {
namespace {

namespace fs = std::filesystem;

class ExtractCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("folivra-extract-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_ / "elsewhere");
        std::ofstream(root_ / "page") << "<p>page</p>";
        std::ofstream(root_ / "reader") << "reader";
    }
    void TearDown() override { fs::remove_all(root_); }

    // A publication whose entries carry the given store paths, as a hostile writer could make.
    std::string Publication(const std::vector<std::string>& storePaths) {
        std::vector<WriterEntry> entries;
        for (const std::string& path : storePaths) {
            entries.push_back({path, root_ / "page", fs::file_size(root_ / "page")});
        }
        const fs::path file = root_ / "book";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        WriteContainer(out, root_ / "reader", "/b/",
                       PublicationSignature("6A41F0D3-92C7-4E58-B1A9-D37E05C8264B"), entries);
        return file.string();
    }

    fs::path root_;
};

TEST_F(ExtractCommandTest, ExtractsEveryEntryIntoTheFolder) {
    const std::string book = Publication({"Index.htm", "pages/a b/Caf\xE9.htm"});
    const fs::path out = root_ / "out";
    ASSERT_EQ(CommandExtract({book, "--all", "-o", out.string()}), 0);
    EXPECT_TRUE(fs::is_regular_file(out / "index.htm"));
    EXPECT_TRUE(fs::is_regular_file(out / "pages" / "a b" / "caf\xC3\xA9.htm"));
}

// An entry whose name climbs out of the folder, or a link inside it that leads elsewhere, stops
// the extraction before anything is written outside.
TEST_F(ExtractCommandTest, NeverWritesOutsideTheFolder) {
    struct Case {
        std::string storePath;
        bool linkSub;
    };
    const Case cases[] = {
        {"../evil.htm", false},   {"a/../../evil.htm", false}, {"/evil.htm", false},
        {"a//evil.htm", false},   {"./evil.htm", false},       {"sub/evil.htm", true},
        {"sub/x/evil.htm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storePath);
        const fs::path out = root_ / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        if (c.linkSub) fs::create_directory_symlink(root_ / "elsewhere", out / "sub");
        const std::string book = Publication({c.storePath});
        EXPECT_EQ(CommandExtract({book, "--all", "-o", out.string()}), 1);
        EXPECT_FALSE(fs::exists(root_ / "evil.htm"));
        EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
    }
}

// An entry of the reader's own is listed with its mark, extracted into the hidden folder that
// pack skips, and given by name; verify checks it like any entry.
TEST_F(ExtractCommandTest, TheToolsShowAndKeepReservedEntries) {
    const std::string id = "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";
    const std::string book = Publication({id, "index.htm", ".folivra/later-entry"});
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(CommandList({book}), 0);
    const std::string listed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find("/b/.folivra/later-entry  (reserved)\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("/b/index.htm\n"), std::string::npos) << listed;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(CommandList({book, "--json"}), 0);
    const std::string json = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(json.find("\"reserved\""), json.rfind("\"reserved\"")) << json;  // once only
    EXPECT_NE(json.find("\"reserved\""), std::string::npos) << json;

    const fs::path out = root_ / "out";
    ASSERT_EQ(CommandExtract({book, "--all", "-o", out.string()}), 0);
    EXPECT_TRUE(fs::is_regular_file(out / ".folivra" / "later-entry"));
    ASSERT_EQ(CommandExtract({book, ".folivra/later-entry", "-o", (root_ / "one").string()}), 0);
    EXPECT_TRUE(fs::is_regular_file(root_ / "one"));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CommandVerify({book}), 0);
    ::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace folivra::pack
