/*
 * Drives ExtractEntry against containers built with RawContainer or ContainerOf and written to a
 * ScratchDir, then checks what it puts into a MemoryStream. A store path matches a listed key
 * case-blind for ASCII letters only, with backslashes taken as slashes. Each entry's place is the
 * sum of the sizes on the index lines before its own. On success the entry's bytes go in at the
 * output's position and the position moves past them. On failure an Error names the cause, and the
 * stream's bytes and position stay as they were.
 */
#include "extract.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "container_fixture.h"

namespace folivra {
namespace {

using testing::ErrorMessage;
using testing::RawContainer;
using testing::ScratchDir;

// "Folivra:" lookups against one publication whose base path is D:\Books\Course One\.
TEST(ExtractEntry, LooksStorePathsUpByTheirKeys) {
    // Keys are listed in full, base path included and in lower case, and the entries are stored
    // back to back in line order; empty.txt has size 0, so it has no string among the entries.
    RawContainer raw;
    const std::string base = "d:/books/course one/";
    raw.index = base + "index.htm|4\r\n" + base + "images/logo.gif|3\r\n" + base +
                "caf\xE9.htm|2\r\n" + base + "empty.txt|0\r\n" + base + "dup.htm|5\r\n" + base +
                "dup.htm|6\r\n" + base + "hex.htm|$2|more|fields\r\n";
    // hex.htm comes after 4+3+2+0+5+6 = 20 bytes of earlier entries, and its size $2 reads as 2,
    // so it yields the last two bytes, "0x".
    raw.entries = {"home", "GIF", "\xE9t", "first", "second", "0x"};
    ScratchDir dir;
    const std::string path = dir.Write("book", raw.Bytes());

    // A match must write exactly the entry's bytes and a miss must write nothing, which is why
    // every unfound case expects empty bytes.
    const struct {
        std::string storePath;
        bool found;
        std::string bytes;
    } cases[] = {
        {"index.htm", true, "home"},
        {"Index.HTM", true, "home"},
        {"images\\logo.gif", true, "GIF"},
        {"Images/Logo.GIF", true, "GIF"},
        {"caf\xE9.htm", true, "\xE9t"},
        {"caf\xC9.htm", false, ""},  // a non-ASCII letter matches only itself
        {"/index.htm", false, ""},
        {"\\index.htm", false, ""},
        {"", false, ""},
        {"index.htm?x=1", false, ""},
        {"index.htm#top", false, ""},
        {"empty.txt", false, ""},
        {"missing.htm", false, ""},
        {"dup.htm", true, "first"},  // the first of two equal keys
        {"hex.htm", true, "0x"},
    };
    for (const auto& c : cases) {
        MemoryStream out;
        EXPECT_EQ(ExtractEntry(path, c.storePath, out), c.found) << c.storePath;
        EXPECT_EQ(out.Bytes(), c.bytes) << c.storePath;
    }
}

// d comes 10+0+5 = 15 bytes into the store, so "last" comes out only if every earlier size, the
// zero one included, is added.
TEST(ExtractEntry, EntryStartsBehindTheSizesOfAllLinesBeforeIt) {
    RawContainer raw;
    raw.basePath = "C:\\";
    raw.index = "c:/a|10\r\nc:/b|0\r\nc:/c|5\r\nc:/d|4\r\n";
    raw.entries = {"0123456789", "abcde", "last"};
    ScratchDir dir;
    const std::string path = dir.Write("book", raw.Bytes());
    MemoryStream out;
    ASSERT_TRUE(ExtractEntry(path, "d", out));
    EXPECT_EQ(out.Bytes(), "last");
}

// The program's path is 8-bit text as the system's own 8-bit calls give it (on Windows, in the
// ANSI code page: 0x80 is the euro sign), and the file is opened by that same name.
TEST(ExtractEntry, OpensAProgramWhoseNameHasCodePageLetters) {
    ScratchDir dir;
    const std::string path = (dir.Path() / "x").string();
    // The name is made from the scratch file's path by swapping its last character for the 8-bit
    // text, and the C library's 8-bit fopen writes the file, so writer and reader use the same
    // bytes.
    const std::string named = path.substr(0, path.size() - 1) + "\x80uro \xC9tude.exe";
    std::FILE* file = std::fopen(named.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = testing::ContainerOf({{"index.htm", "home"}}).Bytes();
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fclose(file), 0);

    MemoryStream out;
    EXPECT_TRUE(ExtractEntry(named, "index.htm", out));
    EXPECT_EQ(out.Bytes(), "home");
}

TEST(ExtractEntry, AppendsAtThePositionEachTime) {
    RawContainer raw;
    raw.basePath = "C:\\";
    raw.index = "c:/a|3\r\n";
    raw.entries = {"abc"};
    ScratchDir dir;
    const std::string path = dir.Write("book", raw.Bytes());
    // The stream starts as ">" at position 1, so the first extract writes there and moves to 4;
    // the second, asked for as "A", matches c:/a case-blind and writes at 4, ending at 1+3+3 = 7.
    MemoryStream out(std::string(">"));
    out.Seek(1);
    ASSERT_TRUE(ExtractEntry(path, "a", out));
    ASSERT_TRUE(ExtractEntry(path, "A", out));
    EXPECT_EQ(out.Bytes(), ">abcabc");
    EXPECT_EQ(out.Position(), 7u);
}

// Every failure names its cause and leaves the output stream exactly as it was.
TEST(ExtractEntry, DamagedContainersFailAndLeaveTheStreamUntouched) {
    const auto container = [](std::string index, std::vector<std::string> entries) {
        RawContainer raw;
        raw.basePath = "C:\\";
        raw.index = std::move(index);
        raw.entries = std::move(entries);
        return raw;
    };
    // These three keep a valid index text but change a trailer field: index size 0, store offset
    // -7, or an index size far past the end of the file.
    RawContainer noIndex = container("c:/a|1\r\n", {"a"});
    noIndex.indexSize = 0;
    RawContainer negativeOffset = container("c:/a|1\r\n", {"a"});
    negativeOffset.storeOffset = -7;
    RawContainer hugeIndex = container("c:/a|1\r\n", {"a"});
    hugeIndex.indexSize = 0x7FFFFFFF;

    // In "size not a number" and "negative size passed" the bad line is z, which comes before a,
    // so placing a means reading z's size and the lookup fails although z is never asked for.
    const struct {
        const char* what;
        RawContainer raw;
        std::string message;
    } cases[] = {
        {"index size 0", noIndex, "List load error!"},
        {"negative store offset", negativeOffset, "Invalid store offset -7"},
        {"index beyond the file", hugeIndex, "Stream read error"},
        {"entry beyond the file", container("c:/a|100\r\n", {"short"}), "Stream read error"},
        {"entry over the trailer", container("c:/a|6\r\n", {"abcde"}), "Stream read error"},
        {"huge entry", container("c:/a|2147483647\r\n", {"a"}), "Stream read error"},
        {"size not a number", container("c:/z|1x\r\nc:/a|1\r\n", {"z", "a"}),
         "'1x' is not a valid integer value"},
        {"size missing", container("c:/z\r\nc:/a|1\r\n", {"a"}), "'' is not a valid integer value"},
        {"size too large", container("c:/a|99999999999\r\n", {"a"}),
         "'99999999999' is not a valid integer value"},
        {"negative size passed", container("c:/z|-5\r\nc:/a|1\r\n", {"a"}),
         "Invalid entry size -5"},
        {"negative size found", container("c:/a|-1\r\n", {"a"}), "Invalid entry size -1"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write("book", c.raw.Bytes());
        // The stream holds "keep" with its position at 2, so any stray write or move of the
        // position would show in either check.
        MemoryStream out(std::string("keep"));
        out.Seek(2);
        EXPECT_EQ(ErrorMessage([&] { ExtractEntry(path, "A", out); }), c.message) << c.what;
        EXPECT_EQ(out.Bytes(), "keep") << c.what;
        EXPECT_EQ(out.Position(), 2u) << c.what;
    }

    // A path with no file fails when it is opened, and the stream is still unchanged.
    MemoryStream out(std::string("keep"));
    const std::string missing = (dir.Path() / "gone.exe").string();
    EXPECT_EQ(ErrorMessage([&] { ExtractEntry(missing, "a", out); }),
              missing + " could not be opened.");
    EXPECT_EQ(out.Bytes(), "keep");
}

}  // namespace
}  // namespace folivra
