/*
 * Exercises the pack tool's extract, list and verify commands on containers written by
 * WriteContainer, and PlanExtraction on its own. The fixture builds a scratch root holding one
 * page file and a reader stub. Publication writes an entry with that same page under each store
 * path a test picks, so the tests vary names alone. Together the tests check three things. No key
 * or link planted in the output lets a write land outside it. Reserved entries are listed,
 * extracted and verified. Keys whose names read alike get numbered paths with a warning, so none
 * is overwritten.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "commands.h"
#include "entry_paths.h"
#include "writer.h"

namespace folivra::pack {
namespace {

namespace fs = std::filesystem;

class ExtractCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A random suffix gives each run its own root. The "elsewhere" folder is where planted
        // links point, and it must stay empty.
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
            // Each entry's content and size come from the one page file.
            entries.push_back({path, root_ / "page", fs::file_size(root_ / "page")});
        }
        const fs::path file = root_ / "book";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // Every container shares the key prefix "/b/" and this publication id, which later tests
        // reuse as an entry name.
        WriteContainer(out, root_ / "reader", "/b/",
                       PublicationSignature("6A41F0D3-92C7-4E58-B1A9-D37E05C8264B"), entries);
        return file.string();
    }

    fs::path root_;
};

TEST_F(ExtractCommandTest, ExtractsEveryEntryIntoTheFolder) {
    // A key with upper case, a space in a folder and a single high byte in its name.
    const std::string book = Publication({"Index.htm", "pages/a b/Caf\xE9.htm"});
    const fs::path out = root_ / "out";
    ASSERT_EQ(CommandExtract({book, "--all", "-o", out.string()}), 0);
    EXPECT_TRUE(fs::is_regular_file(out / "index.htm"));
    // The key comes out as index.htm, and the high byte is written re-encoded in the output name.
    EXPECT_TRUE(fs::is_regular_file(out / "pages" / "a b" / "caf\xC3\xA9.htm"));
}

// An entry whose name climbs out of the folder, or a link inside it that leads elsewhere, stops
// the extraction before anything is written outside.
TEST_F(ExtractCommandTest, NeverWritesOutsideTheFolder) {
    struct Case {
        std::string storePath;
        bool linkSub;
    };
    // The first five keys climb out of the folder, are absolute, or carry empty or '.' components.
    // The last two are plain, but 'sub' is first made a link to 'elsewhere', so following it would
    // write outside.
    const Case cases[] = {
        {"../evil.htm", false},   {"a/../../evil.htm", false}, {"/evil.htm", false},
        {"a//evil.htm", false},   {"./evil.htm", false},       {"sub/evil.htm", true},
        {"sub/x/evil.htm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storePath);
        const fs::path out = root_ / "out";
        // The output folder is rebuilt for each case, so a link from an earlier case cannot carry
        // over.
        fs::remove_all(out);
        fs::create_directories(out);
        if (c.linkSub) fs::create_directory_symlink(root_ / "elsewhere", out / "sub");
        const std::string book = Publication({c.storePath});
        // Status 1 is a refusal. Checking both the root and 'elsewhere' shows nothing was written
        // before the refusal.
        EXPECT_EQ(CommandExtract({book, "--all", "-o", out.string()}), 1);
        EXPECT_FALSE(fs::exists(root_ / "evil.htm"));
        EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
    }
}

// An entry of the reader's own is listed with its mark, extracted into the hidden folder that
// pack skips, and given by name; verify checks it like any entry.
TEST_F(ExtractCommandTest, TheToolsShowAndKeepReservedEntries) {
    const std::string id = "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";
    // The entry named by the publication id and the one under .folivra sit beside the plain
    // index.htm.
    const std::string book = Publication({id, "index.htm", ".folivra/later-entry"});
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(CommandList({book}), 0);
    const std::string listed = ::testing::internal::GetCapturedStdout();
    // In text output the .folivra entry carries the "(reserved)" mark, and the plain entry is
    // listed without it.
    EXPECT_NE(listed.find("/b/.folivra/later-entry  (reserved)\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("/b/index.htm\n"), std::string::npos) << listed;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(CommandList({book, "--json"}), 0);
    const std::string json = ::testing::internal::GetCapturedStdout();
    // find and rfind give the same position only when "reserved" occurs at most once; the next
    // line rules out zero.
    EXPECT_EQ(json.find("\"reserved\""), json.rfind("\"reserved\"")) << json;  // once only
    EXPECT_NE(json.find("\"reserved\""), std::string::npos) << json;

    const fs::path out = root_ / "out";
    ASSERT_EQ(CommandExtract({book, "--all", "-o", out.string()}), 0);
    EXPECT_TRUE(fs::is_regular_file(out / ".folivra" / "later-entry"));
    // Naming a single entry writes just that entry, as a file at the -o path rather than into a
    // folder.
    ASSERT_EQ(CommandExtract({book, ".folivra/later-entry", "-o", (root_ / "one").string()}), 0);
    EXPECT_TRUE(fs::is_regular_file(root_ / "one"));
    ::testing::internal::CaptureStdout();
    // Verify's output is captured only to keep it out of the test log; only the status is checked.
    EXPECT_EQ(CommandVerify({book}), 0);
    ::testing::internal::GetCapturedStdout();
}

// Where extract --all writes each key; U+FFFD is what each byte Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) reads as.
TEST(PlanExtraction, GivesEveryEntryAPathOfItsOwn) {
    // The bytes of U+FFFD, which each undefined byte becomes in the output name.
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::vector<std::string> keys;  // under the key prefix "/b/"
        std::vector<std::string> paths;
        // One message per clash, in order; an empty expected message checks only that a clash is
        // reported there.
        std::vector<std::string> clashes;
    };
    // In the second case both keys read as the same name, so the second gets "~2". In the third,
    // three one-byte keys give r, r~2 and r~3, with two clashes.
    const Case cases[] = {
        {{"a.htm", "caf\xE9.htm", "caf\xC9.htm", "img/a.htm"},
         {"a.htm", "caf\xC3\xA9.htm", "caf\xC3\x89.htm", "img/a.htm"},
         {}},
        {{"p/\x81\x8D.htm", "p/\x8F\x90.htm"},
         {"p/" + r + r + ".htm", "p/" + r + r + "~2.htm"},
         {"the entries '/b/p/\\x81\\x8D.htm' and '/b/p/\\x8F\\x90.htm' both extract as 'p/" + r +
          r + ".htm'; extract --all writes the second as 'p/" + r + r + "~2.htm'"}},
        {{"\x81", "\x8D", "\x90"}, {r, r + "~2", r + "~3"}, {"", ""}},
        // "~2" is the third entry's own name, so the second takes "~3".
        {{"\x81.htm", "\x8D.htm", "\x8F~2.htm"}, {r + ".htm", r + "~3.htm", r + "~2.htm"}, {""}},
        {{".\x81", ".\x9D"}, {"." + r, "." + r + "~2"}, {""}},
        // A file where another entry needs a folder: the folder keeps the name.
        {{"a", "a/b.htm"},
         {"a~2", "a/b.htm"},
         {"the entry '/b/a' extracts as 'a', a folder of the entry '/b/a/b.htm'; extract --all "
          "writes it as 'a~2'"}},
        {{"\x81/b.htm", "\x8D"}, {r + "/b.htm", r + "~2"}, {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        for (const std::string& key : c.keys) keys.push_back("/b/" + key);
        // The last key names the case in failure output.
        SCOPED_TRACE(keys.back());
        const ExtractionPlan plan = PlanExtraction(keys, "/b/");
        std::vector<std::string> paths;
        // plan.paths holds each key's path as components in key order; joining them with '/' makes
        // them comparable with the table.
        for (const auto& components : plan.paths) {
            std::string path;
            for (const std::string& component : components) {
                path += (path.empty() ? "" : "/") + component;
            }
            paths.push_back(path);
        }
        EXPECT_EQ(paths, c.paths);
        ASSERT_EQ(plan.clashes.size(), c.clashes.size());
        for (std::size_t i = 0; i < c.clashes.size(); ++i) {
            if (!c.clashes[i].empty()) {
                EXPECT_EQ(plan.clashes[i].message, c.clashes[i]);
            }
        }
    }
}

// Two entries whose names read alike both come out, the second under a numbered name, and both
// extract and verify say so; nothing is overwritten.
TEST_F(ExtractCommandTest, KeepsBothEntriesWhoseNamesReadAlike) {
    const std::string id = "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";
    const fs::path book = root_ / "book";
    {
        std::ofstream out(book, std::ios::binary | std::ios::trunc);
        // InMemoryEntry gives the two alike-named entries different contents, so the test can tell
        // which one landed at which path.
        WriteContainer(out, root_ / "reader", "/b/", PublicationSignature(id),
                       {InMemoryEntry(id, "TITLE=Book"), InMemoryEntry("\x81\x8D.htm", "first"),
                        InMemoryEntry("\x8F\x90.htm", "second")});
    }
    const fs::path out = root_ / "out";
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(CommandExtract({book.string(), "--all", "-o", out.string()}), 0);
    // Extract reports the clash on standard error as a warning and still returns 0.
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warned.find("warning: the entries '/b/\\x81\\x8D.htm' and '/b/\\x8F\\x90.htm'"),
              std::string::npos)
        << warned;
    auto contents = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The first key keeps the plain name and the second takes "~2", so neither overwrote the
    // other.
    EXPECT_EQ(contents(out / "\xEF\xBF\xBD\xEF\xBF\xBD.htm"), "first");
    EXPECT_EQ(contents(out / "\xEF\xBF\xBD\xEF\xBF\xBD~2.htm"), "second");

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CommandVerify({book.string()}), 0);
    const std::string verified = ::testing::internal::GetCapturedStdout();
    // Verify prints the same clash warning on standard output and still succeeds.
    EXPECT_NE(verified.find("warning: the entries '/b/\\x81\\x8D.htm'"), std::string::npos)
        << verified;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CommandVerify({book.string(), "--json"}), 0);
    const std::string json = ::testing::internal::GetCapturedStdout();
    // In JSON the clash is the first item of the "warnings" array, matched with its exact line
    // break and indentation.
    EXPECT_NE(json.find("\"warnings\": [\n    \"the entries"), std::string::npos) << json;
}

}  // namespace
}  // namespace folivra::pack
