/*
 * Checks the container writer end to end: the reader program's bytes, then each entry's bytes, an
 * index of lines and the 520-byte trailer, read back through the trailer, index and extraction
 * code. ContainerWriter lets the last entry arrive later through Finish, in pieces, while the
 * others are already being written; that path also appends a block hash list as a further entry.
 * Other tests cover refusals made before any byte is written, limits met exactly, sources whose
 * length differs from the claimed one, a failing stream and new publication ids.
 */
#include "writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>

#include "block_hashes.h"
#include "container_file.h"
#include "container_fixture.h"
#include "extract.h"
#include "file_index.h"
#include "trailer.h"

namespace folivra {
namespace {

using testing::ErrorMessage;
using testing::ScratchDir;

// The capitals and backslashes here appear in the index lowercased and with forward slashes, as
// "d:/books/course one/".
constexpr const char* kBase = "D:\\Books\\Course One\\";

// A file's bytes that span several of the writer's chunks and do not repeat with a short period.
std::string BigBytes() {
    std::string big(3'000'000, '\0');
    // The i / 251 term raises each byte by one more every 251 positions; the cast keeps the low 8
    // bits.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    return big;
}

TEST(Writer, WrittenContainerReadsBack) {
    ScratchDir dir;
    const std::string program = dir.Write("reader", "#!reader program\n");
    const std::string big = BigBytes();
    // Each entry gives its store path, the file to read and the length it claims; the settings
    // entry is stored under the publication id itself.
    const std::vector<WriterEntry> entries = {
        {"Index.htm", dir.Write("index", "<html>home</html>"), 17},
        {"empty.txt", dir.Write("empty", ""), 0},
        {"images\\big.bin", dir.Write("big", big), big.size()},
        {"6A41F0D3-92C7-4E58-B1A9-D37E05C8264B", dir.Write("settings", "TITLE=Course"), 12},
    };
    const std::string id = "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";
    std::ostringstream out;
    std::uint64_t lastWritten = 0, lastTotal = 0;
    WriteContainer(out, program, kBase, PublicationSignature(id), entries,
                   [&](std::uint64_t written, std::uint64_t total) {
                       EXPECT_GE(written, lastWritten);
                       lastWritten = written;
                       lastTotal = total;
                   });
    const std::string bytes = out.str();
    EXPECT_EQ(lastWritten, bytes.size());
    EXPECT_EQ(lastTotal, bytes.size());
    EXPECT_EQ(bytes.substr(0, 17), "#!reader program\n");
    const std::string path = dir.Write("book", bytes);

    TContainerTrailer trailer;
    ReadContainerTrailer(path, trailer);
    // 17 is the length of the program bytes, which open the container unchanged.
    EXPECT_EQ(trailer.StoreOffset, 17);
    EXPECT_EQ(trailer.BasePathText(), kBase);
    EXPECT_EQ(trailer.SignatureText(), "Folivra 3.0|" + id);

    std::vector<std::string> lines;
    ReadFileIndex(path, lines);
    // lines[1] belongs to empty.txt; sizes in these lines carry no padding.
    EXPECT_EQ(lines[0], "d:/books/course one/index.htm|17");
    EXPECT_EQ(lines[2], "d:/books/course one/images/big.bin|3000000");
    // The trailer lies directly behind the last entry.
    const auto index = ReadIndexEntries(path);
    EXPECT_EQ(index.back().position + index.back().size,
              static_cast<std::int64_t>(bytes.size() - 520));

    const struct {
        std::string storePath, bytes;
    } reads[] = {{"index.htm", "<html>home</html>"}, {"images/big.bin", big}, {id, "TITLE=Course"}};
    for (const auto& r : reads) {
        MemoryStream stream;
        EXPECT_TRUE(ExtractEntry(path, r.storePath, stream)) << r.storePath;
        EXPECT_TRUE(stream.Bytes() == r.bytes) << r.storePath;
    }
    MemoryStream stream;
    // Extraction reports false for the zero-length entry.
    EXPECT_FALSE(ExtractEntry(path, "empty.txt", stream));
}

TEST(Writer, RefusesWhatTheFormatCannotHoldBeforeWritingAnything) {
    ScratchDir dir;
    const std::string program = dir.Write("reader", "prog");
    const std::string file = dir.Write("file", "abc");
    const std::string missing = (dir.Path() / "missing").string();
    const struct {
        const char* what;
        std::string basePath, signature;
        std::vector<WriterEntry> entries;
        std::string program;
        std::string message;
    } cases[] = {
        {"bar in store path",
         kBase,
         "s",
         {{"a|b.htm", file, 3}},
         program,
         "The store path 'a|b.htm' contains '|'"},
        {"line break in store path",
         kBase,
         "s",
         {{"a\r\nb", file, 3}},
         program,
         "The store path 'a\r\nb' contains a line break or a zero byte"},
        {"equal keys",
         kBase,
         "s",
         {{"A\\b.htm", file, 3}, {"a/B.htm", file, 3}},
         program,
         "The store paths 'A\\b.htm' and 'a/B.htm' have the same lookup key"},
        {"long base path",
         std::string(256, 'b'),
         "s",
         {},
         program,
         "The base path is longer than 255 bytes"},
        {"bar in base path",
         "C:\\a|b\\",
         "s",
         {},
         program,
         "The base path 'C:\\a|b\\' contains '|'"},
        {"line feed in base path",
         "C:\\a\nb\\",
         "s",
         {},
         program,
         "The base path 'C:\\a\nb\\' contains a line break or a zero byte"},
        {"carriage return in base path",
         "C:\\a\r",
         "s",
         {},
         program,
         "The base path 'C:\\a\r' contains a line break or a zero byte"},
        // The message quotes the base path, so the text ends at its zero byte.
        {"zero byte in base path",
         std::string("C:\\a\0b\\", 7),
         "s",
         {},
         program,
         "The base path 'C:\\a"},
        {"long signature",
         kBase,
         std::string(256, 's'),
         {},
         program,
         "The signature is longer than 255 bytes"},
        // 4 program bytes, a 34-byte index line and the trailer: 2^31 - 1 bytes in all is the
        // largest container; the claimed length is refused only when it passes that.
        {"2 GiB",
         kBase,
         "s",
         {{"a", file, 2147483090}},
         program,
         "The container would be 2147483648 bytes; it must stay below 2 GiB"},
        {"largest",
         kBase,
         "s",
         {{"a", file, 2147483089}},
         program,
         file + " changed while it was being packed"},
        {"missing reader", kBase, "s", {}, missing, missing + " could not be opened."},
    };
    // Refused cases must leave the stream empty. The "largest" case passes the size check, since 4
    // + 34 + 520 = 558 and 2147483647 - 558 = 2147483089. It starts writing and then fails because
    // its file holds 3 bytes, not the length it claims.
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(ErrorMessage(
                      [&] { WriteContainer(out, c.program, c.basePath, c.signature, c.entries); }),
                  c.message)
            << c.what;
        if (c.message.find("changed") == std::string::npos) {  // refused before writing
            EXPECT_TRUE(out.str().empty()) << c.what;
        }
    }
}

// Limits that are reached exactly are still written.
TEST(Writer, AcceptsFieldsOfExactly255Bytes) {
    ScratchDir dir;
    const std::string program = dir.Write("reader", "prog");
    std::ostringstream out;
    WriteContainer(out, program, std::string(255, 'b'), std::string(255, 's'), {});
    // 4 program bytes and the trailer; with no entries the index adds nothing.
    EXPECT_EQ(out.str().size(), 4u + 520u);
}

// Writes the entries at once, or all but the last while the last one is being made; that one is
// then given in three pieces.
std::string Written(const std::string& program, std::vector<WriterEntry> entries,
                    bool lastMadeMeanwhile, const ProgressCallback& progress = {}) {
    std::ostringstream out;
    if (!lastMadeMeanwhile) {
        WriteContainer(out, program, kBase, "s", entries, progress);
        return out.str();
    }
    // The last entry must be an in-memory one, since its bytes are dereferenced. They are copied
    // before pop_back removes the entry.
    const std::string last = *entries.back().bytes;
    const std::string lastPath = entries.back().storePath;
    entries.pop_back();
    ContainerWriter writer(out, program, kBase, "s", entries, lastPath);
    const std::string_view view = last;
    const std::size_t head = std::min<std::size_t>(5, view.size());
    // For 1,500,015 bytes: head 5 and tail 1,500,012, giving pieces of 5, 1,500,007 and 3 bytes.
    // For "x", fewer than 3 bytes follow the head, so tail is the end and the second and third
    // pieces are empty.
    const std::size_t tail = view.size() - head < 3 ? view.size() : view.size() - 3;
    writer.Finish({view.substr(0, head), view.substr(head, tail - head), view.substr(tail)},
                  progress);
    return out.str();
}

TEST(Writer, LastEntryMadeWhileTheOthersAreWrittenReadsBack) {
    ScratchDir dir;
    const std::string program = dir.Write("reader", "prog");
    const std::string big = BigBytes();
    const std::string bigFile = dir.Write("big", big);
    const std::vector<WriterEntry> entries = {
        {"big.bin", bigFile, big.size()},
        {"empty.txt", dir.Write("empty", ""), 0},
        InMemoryEntry("settings", "TITLE=Course"),
        {"big2.bin", bigFile, big.size()},
        {"index.htm", dir.Write("index", "<html>home</html>"), 17},
        {"big3.bin", bigFile, big.size()},
        InMemoryEntry("made/last", "made meanwhile " + big.substr(0, 1'500'000)),
    };
    // The baseline written at once has no block hash list and no padded sizes.
    const std::string whole = Written(program, entries, false);
    std::uint64_t entryBytes = 0;
    std::vector<std::uint64_t> sizes;
    for (const WriterEntry& entry : entries) {
        entryBytes += entry.size;
        sizes.push_back(entry.size);
    }
    // The block hash list's length depends only on the entry sizes.
    const std::uint64_t listBytes = BlockListSize(sizes);
    // The list's own size is written as ten zero-padded digits.
    const std::string listLine = "d:/books/course one/.folivra/block-hashes|" +
                                 std::string(10 - std::to_string(listBytes).size(), '0') +
                                 std::to_string(listBytes) + "\r\n";
    // The thread hands over wherever it has got to (most often inside a big file): the entries'
    // bytes are those of a container written at once (the last one's pieces joined), the block
    // hash list follows them, and only the last two sizes have ten digits.
    std::string bytes;
    // Several runs, because where the writer's thread has got to when Finish is called differs
    // from run to run.
    for (int run = 0; run < 5; ++run) {
        std::uint64_t lastWritten = 0, lastTotal = 0;
        bytes = Written(program, entries, true, [&](std::uint64_t written, std::uint64_t total) {
            EXPECT_GE(written, lastWritten);
            lastWritten = written;
            lastTotal = total;
        });
        EXPECT_EQ(lastWritten, bytes.size());
        EXPECT_EQ(lastTotal, bytes.size());
        // Ten digits for seven, and the list's line and bytes.
        ASSERT_EQ(bytes.size(), whole.size() + 3 + listLine.size() + listBytes);
        // The entries lie just before the trailer in the baseline and just before the block hash
        // list in the new output, so both regions are compared byte for byte.
        EXPECT_TRUE(bytes.substr(bytes.size() - 520 - listBytes - entryBytes, entryBytes) ==
                    whole.substr(whole.size() - 520 - entryBytes, entryBytes))
            << "run " << run;
    }
    const std::string path = dir.Write("book", bytes);
    std::vector<std::string> lines;
    ReadFileIndex(path, lines);
    ASSERT_EQ(lines.size(), entries.size() + 1);
    // 1500015 is the 15 bytes of "made meanwhile " plus 1,500,000, padded to ten digits.
    EXPECT_EQ(lines[entries.size() - 1], "d:/books/course one/made/last|0001500015");
    EXPECT_EQ(lines.back() + "\r\n", listLine);
    const std::shared_ptr<const ContainerFile> container = OpenContainer(path);
    EXPECT_TRUE(container->HasBlockList()) << container->BlockListProblem();
    for (const IndexEntry& entry : container->Entries()) {
        // Empty entries and the list itself are not checked against the list.
        if (entry.size == 0 || entry.key.ends_with("block-hashes")) continue;
        EXPECT_TRUE(container->IsListed(entry)) << entry.key;
        EXPECT_TRUE(container->DamagedBlocks(entry).empty()) << entry.key;
    }
    const struct {
        std::string storePath, bytes;
    } reads[] = {{"big.bin", big},
                 {"big3.bin", big},
                 {"settings", "TITLE=Course"},
                 {"index.htm", "<html>home</html>"},
                 {"made/last", *entries.back().bytes}};
    for (const auto& r : reads) {
        MemoryStream stream;
        EXPECT_TRUE(ExtractEntry(path, r.storePath, stream)) << r.storePath;
        EXPECT_TRUE(stream.Bytes() == r.bytes) << r.storePath;
    }

    // The last entry and the block hash list take the container past 2 GiB: refused when they
    // come. 4 program bytes, index lines of 34, 37 and 54 bytes and the trailer leave
    // 2^31 - 1 - 649 bytes for the entries.
    const std::string file = dir.Write("file", "abc");
    std::ostringstream out;
    // 649 = 4 + 34 + 37 + 54 + 520. The lines for "a", "last" and ".folivra/block-hashes" each
    // hold the 20 base bytes, the path, a bar, ten digits and CR LF. 2147483647 - 649 =
    // 2147482998, so this entry fills the room and the last 5 bytes plus the list overflow it.
    constexpr std::uint64_t kFirst = 2147482998;
    ContainerWriter writer(out, program, kBase, "s", {{"a", file, kFirst}}, "last");
    const std::uint64_t total = std::uint64_t{2147483647} + 5 + BlockListSize({kFirst, 5});
    EXPECT_EQ(
        ErrorMessage([&] { writer.Finish({"12345"}); }),
        "The container would be " + std::to_string(total) + " bytes; it must stay below 2 GiB");

    // Given up before it is finished: the thread stops, nothing waits for it.
    std::vector<WriterEntry> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"big" + std::to_string(i), entries[0].source, big.size()});
    std::ostringstream abandonedOut;
    { ContainerWriter abandoned(abandonedOut, program, kBase, "s", many, "last"); }
}

TEST(Writer, SourceWhoseLengthChangedIsAnError) {
    ScratchDir dir;
    const std::string program = dir.Write("reader", "prog");
    const std::string file = dir.Write("file", "abc");
    const std::string missing = (dir.Path() / "missing").string();
    const struct {
        WriterEntry entry;
        std::string message;
    } cases[] = {
        {{"a", file, 2}, file + " changed while it was being packed"},
        {{"a", file, 4}, file + " changed while it was being packed"},
        {{"a", missing, 0}, missing + " could not be opened."},
    };
    for (const auto& c : cases) {
        // Read while writing, or while the last entry is made (the error then comes at the end).
        for (const bool meanwhile : {false, true}) {
            EXPECT_EQ(ErrorMessage([&] {
                          // The in-memory "x" serves as the last entry in both modes.
                          Written(program, {c.entry, InMemoryEntry("last", "x")}, meanwhile);
                      }),
                      c.message)
                << c.message << (meanwhile ? ", last made meanwhile" : "");
        }
    }
}

TEST(Writer, FailingStreamIsAnError) {
    ScratchDir dir;
    const std::string program = dir.Write("reader", "prog");
    std::ostringstream out;
    // badbit is set before the call, so the first write already fails.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(ErrorMessage([&] { WriteContainer(out, program, kBase, "s", {}); }),
              "Stream write error");
}

TEST(Writer, NewPublicationIdsAreUpperCaseGuids) {
    // Uppercase hex in 8-4-4-4-12 groups, with the version nibble 4 and the variant nibble 8, 9, A
    // or B.
    const std::regex guid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::string first = NewPublicationId();
    EXPECT_TRUE(std::regex_match(first, guid)) << first;
    EXPECT_NE(NewPublicationId(), first);
    EXPECT_EQ(PublicationSignature(first), "Folivra 3.0|" + first);
}

}  // namespace
}  // namespace folivra
