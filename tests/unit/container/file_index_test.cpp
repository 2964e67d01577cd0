/*
 * Tests the index layer under extraction. LookupKey builds the key for a store path. ParsedIndex
 * splits index text into lines and places each entry at the store start plus the sizes of the
 * lines before it. ReadFileIndex and ReadIndexEntries read the trailer and index of a file on
 * disk. A damaged trailer or size must raise an Error with a fixed message, and a failed read
 * leaves the caller's vector as it was.
 */
#include "file_index.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "container_fixture.h"
#include "error.h"

namespace folivra {
namespace {

using testing::ErrorMessage;
using testing::RawContainer;
using testing::ScratchDir;

TEST(FileIndex, LookupKeyLowersAsciiOnlyAndUsesForwardSlashes) {
    // The base path's backslashes and letters are converted too; a leading backslash in the store
    // path becomes a second slash instead of merging with the base's, and an empty store path
    // gives the base alone.
    const struct {
        std::string base, storePath, key;
    } cases[] = {
        {"D:\\Books\\Course One\\", "Images\\Logo.GIF", "d:/books/course one/images/logo.gif"},
        {"C:\\", "a/B\\c", "c:/a/b/c"},
        {"C:\\", "\xC9T\xE9", "c:/\xC9t\xE9"},  // letters with diacritics stay as they are
        {"C:\\", "", "c:/"},
        {"C:\\", "\\x", "c://x"},
    };
    for (const auto& c : cases) EXPECT_EQ(LookupKey(c.base, c.storePath), c.key);
}

// Index lines split and sizes read by the container's text rules (text_rules_test.cpp).
TEST(FileIndex, SizesFollowTheIntegerRule) {
    // The store starts at 100; $1F reads as 31 and " 0x10" as 16 despite its leading space, and a
    // lone \r or \n ends a line, so c sits at 100+31+16 = 147.
    EXPECT_EQ(ParsedIndex("a|$1F\rb| 0x10\nc|1", 100).Lookup("c")->position, 147);
    // An underscore is not allowed in a size, and finding b requires reading a's size first.
    EXPECT_EQ(ErrorMessage([] { ParsedIndex("a|1_0\r\nb|2\r\n", 0).Lookup("b"); }),
              "'1_0' is not a valid integer value");
}

TEST(FileIndex, ReadsTheUnscrambledLinesAndTheirPositions) {
    ScratchDir dir;
    RawContainer raw;
    raw.index = "a|10\r\nb|0\r\nc|5|ignored\r\nd|3\r\n";
    raw.entries = {std::string(10, 'a'), std::string(5, 'c'), "ddd"};
    const std::string path = dir.Write("book", raw.Bytes());

    // The vector is filled beforehand to show that ReadFileIndex replaces its contents instead of
    // appending to them.
    std::vector<std::string> lines = {"stale"};
    ReadFileIndex(path, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a|10", "b|0", "c|5|ignored", "d|3"}));

    // Entries start right behind the program and the index text, so d is 10+0+5 = 15 bytes in and
    // c is 10; the extra field on c's line changes nothing.
    const std::int64_t store = static_cast<std::int64_t>(raw.program.size() + raw.index.size());
    const auto entries = ReadIndexEntries(path);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].key, "d");
    EXPECT_EQ(entries[3].size, 3);
    EXPECT_EQ(entries[3].position, store + 15);
    EXPECT_EQ(entries[2].position, store + 10);
}

// Every field the file cannot hold gives a clear error before anything is allocated.
TEST(FileIndex, ImpossibleTrailerFieldsAreErrors) {
    RawContainer base;
    base.index = "a|3\r\n";
    base.entries = {"aaa"};
    // storeEnd is the largest store offset accepted: one more is an invalid offset, and at
    // storeEnd itself even a one-byte index runs into the trailer.
    const auto storeEnd = static_cast<std::int32_t>(base.Bytes().size() - 520);
    const struct {
        std::optional<std::int32_t> storeOffset, indexSize;
        std::string message;
    } cases[] = {
        {{}, 0, "List load error!"},
        {{}, -1, "Invalid index size -1"},
        {-1, {}, "Invalid store offset -1"},
        {std::numeric_limits<std::int32_t>::min(), {}, "Invalid store offset -2147483648"},
        {storeEnd + 1, {}, "Invalid store offset " + std::to_string(storeEnd + 1)},
        {{}, std::numeric_limits<std::int32_t>::max(), "Stream read error"},
        {storeEnd, 1, "Stream read error"},  // the index would run into the trailer
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        // Each case copies the valid container and assigns both optional fields, so an empty value
        // in the table leaves that field empty.
        RawContainer raw = base;
        raw.storeOffset = c.storeOffset;
        raw.indexSize = c.indexSize;
        const std::string path = dir.Write("book", raw.Bytes());
        // The preset "kept" must survive every failure, which catches a reader that fills the
        // vector before it fails.
        std::vector<std::string> lines = {"kept"};
        EXPECT_EQ(ErrorMessage([&] { ReadFileIndex(path, lines); }), c.message);
        EXPECT_EQ(lines, std::vector<std::string>{"kept"});
    }
}

TEST(FileIndex, ShortFileOrMissingFile) {
    ScratchDir dir;
    std::vector<std::string> lines;
    // Four bytes are too few for a trailer and give the same error as an index size of 0, while a
    // missing path fails when it is opened.
    const std::string shortFile = dir.Write("short", "tiny");
    EXPECT_EQ(ErrorMessage([&] { ReadFileIndex(shortFile, lines); }), "List load error!");
    const std::string missing = (dir.Path() / "none").string();
    EXPECT_EQ(ErrorMessage([&] { ReadFileIndex(missing, lines); }),
              missing + " could not be opened.");
}

// The lookup rule: the first line of a key wins, a line of 0 bytes reads as missing, and a bad
// size is an error for every lookup that reaches its line, and only for those.
TEST(FileIndex, LookupTakesTheFirstLineOfAKeyAndStopsThere) {
    // With "a|0" before "a|4", Lookup gives none instead of the later line because the first line
    // of a key ends the search, yet FirstLineOf still reports that empty line.
    const struct {
        const char* text;
        const char* key;
        const char* lookup;       // what Lookup gives: "<size> @<position>", "none" or the error
        const char* firstLineOf;  // the same for FirstLineOf
    } cases[] = {
        {"a|1\r\nb|2\r\n", "b", "2 @101", "2 @101"},
        {"a|1\r\nb|2\r\n", "c", "none", "none"},
        {"a|10\r\nb|0\r\nc|5\r\n", "c", "5 @110", "5 @110"},
        {"a|10\r\nb|0\r\nc|5\r\n", "b", "none", "0 @110"},
        {"a|3\r\na|4\r\n", "a", "3 @100", "3 @100"},
        {"a|0\r\na|4\r\n", "a", "none", "0 @100"},
        {"a|1\r\nb|zz\r\n", "a", "1 @100", "1 @100"},
        {"a|1\r\nb|zz\r\nc|1\r\n", "c", "'zz' is not a valid integer value",
         "'zz' is not a valid integer value"},
        {"a|-1\r\nb|2\r\n", "b", "Invalid entry size -1", "Invalid entry size -1"},
        {"a|1|x|y\nb|0\rc|2", "c", "2 @101", "2 @101"},
    };
    for (const auto& c : cases) {
        // The store starts at 100, so each position in the table is 100 plus the sizes of the
        // earlier lines; in the last case that is 100+1+0 = 101.
        const ParsedIndex index(c.text, 100);
        const auto outcome = [&](auto find) {
            std::string text = "none";
            const std::string error = ErrorMessage([&] {
                if (const std::optional<IndexEntry> entry = find()) {
                    text = std::to_string(entry->size) + " @" + std::to_string(entry->position);
                }
            });
            return error == "(no error)" ? text : error;
        };
        // In the "a|1", "b|zz" case the bad size lies past the line that was found, so it is never
        // read and the lookup succeeds.
        EXPECT_EQ(outcome([&] { return index.Lookup(c.key); }), c.lookup) << c.text << c.key;
        EXPECT_EQ(outcome([&] { return index.FirstLineOf(c.key); }), c.firstLineOf)
            << c.text << c.key;
    }
}

}  // namespace
}  // namespace folivra
