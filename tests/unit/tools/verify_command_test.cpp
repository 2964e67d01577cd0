#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "reserved_names.h"
#include "search_index.h"
#include "search_names.h"
#include "test_container.h"

namespace folivra::pack {
namespace {

using testing::ContainerOf;
using testing::RawContainer;
using testing::ScratchDir;

constexpr const char* kId = "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";

// Runs verify on the bytes and returns its status with standard output and error together.
std::pair<int, std::string> Verify(const std::string& bytes) {
    ScratchDir dir("folivra-verify");
    const std::string book = dir.Write("book", bytes);
    std::ostringstream out;
    std::streambuf* savedOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* savedErr = std::cerr.rdbuf(out.rdbuf());
    const int status = CommandVerify({book});
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
    return {status, out.str()};
}

RawContainer Good() {
    return ContainerOf({{kId, "TITLE=Book"}, {"index.htm", "<p>"}});
}

TEST(VerifyCommandTest, PassesAWellFormedPublication) {
    const auto [status, output] = Verify(Good().Bytes());
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("OK, 2 entries"), std::string::npos) << output;
}

// Index text edited as another writer could have written it; names reach the terminal in UTF-8.
TEST(VerifyCommandTest, NamesWhatTheReaderCouldNeverUse) {
    struct Case {
        std::string from, to;  // replaced in the index text
        std::string signature;
        std::string message;  // a part of the output
    };
    const std::string notFound = "' is not in lookup-key form, so the reader can never find it";
    const Case cases[] = {
        {"index.htm", "Index.htm", testing::kTestSignature,
         "the entry 'd:/books/course one/Index.htm" + notFound},
        {"one/index.htm", "one\\index.htm", testing::kTestSignature,
         "the entry 'd:/books/course one\\index.htm" + notFound},
        {"index.htm|3", "caf\xE9.htm|300", testing::kTestSignature,
         "the entry 'd:/books/course one/caf\xC3\xA9.htm' lies at"},
        {"", "", "Folivra 3.0|caf\xE9",
         "there is no settings document (no entry named after the id 'caf\xC3\xA9')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to + c.signature);
        RawContainer container = Good();
        container.signature = c.signature;
        if (!c.from.empty()) {
            const std::size_t at = container.index.find(c.from);
            ASSERT_NE(at, std::string::npos);
            container.index.replace(at, c.from.size(), c.to);
        }
        const auto [status, output] = Verify(container.Bytes());
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

// An index entry of a format version, for a one-byte image, its digest right or wrong.
std::string IndexEntry(std::uint32_t version, bool rightDigest) {
    const std::string image = "x";
    std::string entry = SearchEntryOf(image);
    for (int i = 0; i < 4; ++i) entry[8 + i] = static_cast<char>((version >> (8 * i)) & 0xFF);
    if (!rightDigest) entry[kSearchHeaderSize] = static_cast<char>(entry[kSearchHeaderSize] ^ 1);
    return entry;
}

// An index that this tool cannot read because another version wrote it is no fault of the
// publication, whose own reader reads it; a damaged one is.
TEST(VerifyCommandTest, TellsAnIndexOfAnotherFormatFromADamagedOne) {
    const struct {
        std::string entry;
        int status;
        std::string message;
    } cases[] = {
        {IndexEntry(kSearchFormatVersion - 1, true), 0,
         "warning: The search index was built by an older version of Folivra (format " +
             std::to_string(kSearchFormatVersion - 1) + "). This folivra-pack reads format " +
             std::to_string(kSearchFormatVersion) + " only, so it cannot check it"},
        {IndexEntry(kSearchFormatVersion + 1, true), 0,
         "warning: The search index was built by a newer version of Folivra (format " +
             std::to_string(kSearchFormatVersion + 1) + ")."},
        {IndexEntry(kSearchFormatVersion, false), 1,
         "The search index is damaged: its digest does not match."},
    };
    for (const auto& c : cases) {
        const auto [status, output] =
            Verify(ContainerOf({{kId, "TITLE=Book"},
                                {"index.htm", "<p>"},
                                {ReservedStoreName(kSearchIndexEntry), c.entry}})
                       .Bytes());
        EXPECT_EQ(status, c.status) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

// Every byte is checked against the block hash list: each damaged entry is named with where it
// lies and every damaged block; a list that cannot be used is a warning, not a failure.
TEST(VerifyCommandTest, NamesEveryDamagedEntryWithItsBlocks) {
    const std::vector<testing::StoreFile> files = {
        {kId, "TITLE=Book"}, {"index.htm", "<p>"}, {"big.bin", std::string(3 * 65536, 'b')}};
    const auto [status, output] = Verify(testing::HashedContainerOf(files).Bytes());
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Block hashes: every byte of 3 entries checked"), std::string::npos)
        << output;

    RawContainer raw = testing::HashedContainerOf(files);
    raw.flips = {{1, 1}, {2, 10}, {2, 2 * 65536 + 5}};
    const std::size_t page = raw.program.size() + raw.index.size() + 10;
    const std::size_t big = page + 3;
    const auto [damagedStatus, damaged] = Verify(raw.Bytes());
    EXPECT_EQ(damagedStatus, 1);
    for (const std::string& message : {
             "the entry 'd:/books/course one/index.htm' at byte " + std::to_string(page) +
                 " is damaged: the block of 64 KiB at byte 0 of the entry (byte " +
                 std::to_string(page) + " of the file) does not match its hash",
             "the entry 'd:/books/course one/big.bin' at byte " + std::to_string(big) +
                 " is damaged: 2 blocks of 64 KiB at bytes 0, 131072 of the entry (the first at "
                 "byte " +
                 std::to_string(big) + " of the file) do not match their hashes",
         }) {
        EXPECT_NE(damaged.find(message), std::string::npos) << damaged;
    }

    // Without a list, or with one that cannot be used, verify says so and passes.
    const auto [oldStatus, old] = Verify(ContainerOf(files).Bytes());
    EXPECT_EQ(oldStatus, 0) << old;
    EXPECT_NE(old.find("Block hashes: none (packed before block hashes, or by another tool)"),
              std::string::npos)
        << old;
    std::vector<testing::StoreFile> withBadList = files;
    withBadList.emplace_back(ReservedStoreName("block-hashes"), "FVBLOCKS but nothing more");
    const auto [badStatus, bad] = Verify(ContainerOf(withBadList).Bytes());
    EXPECT_EQ(badStatus, 0) << bad;
    EXPECT_NE(bad.find("warning: The block hash list is not used: it is shorter than its 64-byte "
                       "header."),
              std::string::npos)
        << bad;
}

}  // namespace
}  // namespace folivra::pack
