#include "block_hashes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "container_file.h"
#include "error.h"
#include "extract.h"
#include "reserved_names.h"
#include "scrambler.h"
#include "test_container.h"

namespace folivra {
namespace {

using testing::BlockListOf;
using testing::HashedContainerOf;
using testing::RawContainer;
using testing::StoreFile;

// Bytes that do not repeat with a short period, over several blocks.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

const std::string kMedium = Pattern(3 * kHashBlockSize + 1000);  // four blocks, the last short

std::vector<StoreFile> Files() {
    return {{"index.htm", "<p>home</p>"},
            {"empty.txt", ""},
            {"media/film.bin", kMedium},
            {"one-block.bin", Pattern(kHashBlockSize)}};
}

// A container held in memory, opened as the reader opens one.
struct Opened {
    explicit Opened(const RawContainer& raw)
        : bytes(raw.Bytes()),
          source(std::make_shared<BufferSource>(bytes)),
          container(std::make_shared<const ContainerFile>(source)) {}
    IndexEntry Entry(const std::string& storePath) const { return *container->Find(storePath); }
    // n bytes at offset, read as a stream reads them after a seek.
    std::string Read(const std::string& storePath, std::uint64_t offset, std::uint64_t n) const {
        EntryStream stream(container, Entry(storePath));
        stream.Seek(offset);
        std::string out(n, '\0');
        out.resize(stream.Read(out.data(), n));
        return out;
    }

    std::string bytes;
    std::shared_ptr<BufferSource> source;
    std::shared_ptr<const ContainerFile> container;
};

TEST(BlockHashes, ListSizeIsWhatTheWriterWrites) {
    const std::string list = BlockListOf(Files());
    EXPECT_EQ(list.size(), BlockListSize({11, 0, kMedium.size(), kHashBlockSize}));
    EXPECT_EQ(list.substr(0, 8), "FVBLOCKS");
    // Header, three listed entries (the empty one is not), 1 + 4 + 1 blocks.
    EXPECT_EQ(list.size(), 64u + 3 * 24 + 6 * 34);
}

TEST(BlockHashes, SoundPublicationReadsWholeInPartsAndFromAnySeek) {
    const Opened opened(HashedContainerOf(Files()));
    ASSERT_TRUE(opened.container->HasBlockList());
    EXPECT_EQ(opened.container->BlockListProblem(), "");
    for (const auto& [path, bytes] : Files()) {
        if (bytes.empty()) continue;
        EXPECT_TRUE(opened.container->IsListed(opened.Entry(path))) << path;
        EXPECT_NO_THROW(opened.container->CheckBlocks(opened.Entry(path)));
        EXPECT_TRUE(opened.container->DamagedBlocks(opened.Entry(path)).empty()) << path;
    }
    // Seeks inside a block, on a block's first byte, across blocks, to the short last block.
    for (const std::uint64_t at :
         {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{kHashBlockSize},
          std::uint64_t{kHashBlockSize - 3}, 2 * std::uint64_t{kHashBlockSize} + 77,
          std::uint64_t{kMedium.size() - 10}}) {
        const std::uint64_t n = std::min<std::uint64_t>(kHashBlockSize + 9, kMedium.size() - at);
        EXPECT_EQ(opened.Read("media/film.bin", at, n), kMedium.substr(at, n)) << at;
    }
    MemoryStream page;
    EXPECT_TRUE(ExtractEntry(*opened.container, "index.htm", page));
    EXPECT_EQ(page.Bytes(), "<p>home</p>");
}

// One flipped byte spoils its own block only: the blocks before and after it read, the damaged
// one never does, however it is reached, and an extraction reads it as missing.
TEST(BlockHashes, DamagedBlockIsNeverHandedOut) {
    RawContainer raw = HashedContainerOf(Files());
    raw.flips = {{2, kHashBlockSize + 500}, {0, 3}};  // the medium's second block, the page
    const Opened opened(raw);
    const IndexEntry medium = opened.Entry("media/film.bin");

    EXPECT_EQ(opened.Read("media/film.bin", 10, 100), kMedium.substr(10, 100));
    EXPECT_EQ(opened.Read("media/film.bin", 2 * kHashBlockSize + 1, 5000),
              kMedium.substr(2 * kHashBlockSize + 1, 5000));
    const std::function<void()> reaches[] = {
        [&] { opened.Read("media/film.bin", kHashBlockSize + 600, 10); },
        [&] { opened.Read("media/film.bin", kHashBlockSize - 5, 10); },
        [&] { opened.Read("media/film.bin", 0, kMedium.size()); },
        [&] { opened.container->CheckBlocks(medium); },
    };
    for (const auto& reach : reaches) {
        try {
            reach();
            ADD_FAILURE() << "a damaged block was handed out";
        } catch (const DamagedEntry& error) {
            EXPECT_EQ(error.Offset(), kHashBlockSize);
            EXPECT_STREQ(error.what(),
                         "The publication's file media/film.bin is damaged at byte 65536");
        }
    }
    EXPECT_EQ(opened.container->DamagedBlocks(medium), std::vector<std::uint64_t>{kHashBlockSize});

    MemoryStream out(std::string("kept"));
    out.Seek(4);
    EXPECT_FALSE(ExtractEntry(*opened.container, "index.htm", out));
    EXPECT_EQ(out.Bytes(), "kept");
    EXPECT_TRUE(ExtractEntry(*opened.container, "one-block.bin", out));
}

// Rewrites the list's own hash after an edit, so that the edit itself is what the reader sees.
std::string Resigned(std::string list) {
    const Sha256Digest digest = Sha256Of(std::string_view(list).substr(64));
    std::memcpy(list.data() + 32, digest.data(), digest.size());
    return list;
}

void PutU64(std::string& list, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) list[at + i] = static_cast<char>(value >> (8 * i));
}

// A list that cannot be trusted is not used at all: the publication reads as one without a list
// (damage then goes unseen, as it did before lists), and the reason is there for verify.
TEST(BlockHashes, ListThatDoesNotHoldTogetherIsNotUsed) {
    const std::string good = BlockListOf(Files());
    const struct {
        const char* what;
        std::function<std::string(std::string)> edit;
        std::string problem;
    } cases[] = {
        {"cut short", [](std::string l) { return l.substr(0, l.size() - 7); },
         "its length does not match its counts"},
        {"cut inside its header", [](std::string l) { return l.substr(0, 40); },
         "it is shorter than its 64-byte header"},
        {"no mark",
         [](std::string l) {
             l[0] = 'X';
             return l;
         },
         "it does not begin with its mark"},
        {"longer than it says", [](std::string l) { return Resigned(l + "extra"); },
         "its length does not match its counts"},
        {"a wrong hash of its own",
         [](std::string l) {
             l.replace(100, 1, 1, static_cast<char>(l[100] ^ 1));
             return l;
         },
         "its own hash does not match"},
        {"another version",
         [](std::string l) {
             l[8] = 2;
             return l;
         },
         "it is of format version 2, not 1"},
        {"a block size that is no power of two",
         [](std::string l) {
             l[13] = 0x10;
             l[14] = 0x01;
             return Resigned(l);
         },
         "its block size 69632 is not a power of two from 4 KiB to 16 MiB"},
        {"an entry the index does not have",
         [](std::string l) {
             PutU64(l, 64 + 24, 12);
             return Resigned(l);
         },
         "its entry 2 is not the index's"},
        {"a count larger than the file",
         [](std::string l) {
             PutU64(l, 24, ~std::uint64_t{0} / 2);
             return Resigned(l);
         },
         "its length does not match its counts"},
    };
    for (const auto& c : cases) {
        std::vector<StoreFile> files = Files();
        files.emplace_back(ReservedStoreName(kBlockHashesName), c.edit(good));
        RawContainer raw = testing::ContainerOf(files);
        raw.flips = {{2, kHashBlockSize + 500}};
        const Opened opened(raw);
        EXPECT_FALSE(opened.container->HasBlockList()) << c.what;
        EXPECT_EQ(opened.container->BlockListProblem(),
                  "The block hash list is not used: " + c.problem + ".")
            << c.what;
        EXPECT_EQ(opened.Read("media/film.bin", 0, 10), kMedium.substr(0, 10)) << c.what;
        EXPECT_NO_THROW(opened.Read("media/film.bin", 0, kMedium.size())) << c.what;
    }

    // A list that misses an entry of the index.
    std::vector<StoreFile> files = Files();
    files.emplace_back(ReservedStoreName(kBlockHashesName), good);
    files.emplace_back("late.htm", "added later");
    const Opened opened(testing::ContainerOf(files));
    EXPECT_EQ(opened.container->BlockListProblem(),
              "The block hash list is not used: it lists 3 entries, the index holds 4.");

    // A list whose entry lies past the end of the store.
    RawContainer raw = HashedContainerOf(Files());
    raw.index.replace(raw.index.rfind('|') + 1, std::string::npos, "99999999\r\n");
    const Opened past(raw);
    EXPECT_FALSE(past.container->HasBlockList());
    EXPECT_EQ(past.container->BlockListProblem(),
              "The block hash list is not used: it cannot be read (Stream read error).");
}

TEST(BlockHashes, PublicationWithoutListReadsAsBefore) {
    RawContainer raw = testing::ContainerOf(Files());
    raw.flips = {{2, 5000}};
    const Opened opened(raw);
    EXPECT_FALSE(opened.container->HasBlockList());
    EXPECT_EQ(opened.container->BlockListProblem(), "");
    EXPECT_FALSE(opened.container->IsListed(opened.Entry("media/film.bin")));
    EXPECT_NO_THROW(opened.container->CheckBlocks(opened.Entry("media/film.bin")));
    EXPECT_EQ(opened.Read("media/film.bin", 100, 1000), kMedium.substr(100, 1000));
    EXPECT_NO_THROW(opened.Read("media/film.bin", 0, kMedium.size()));
}

}  // namespace
}  // namespace folivra
