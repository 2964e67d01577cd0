// The kept index gives what a fresh read of the trailer and a walk over the index lines give,
// also after the file changes; streams read any part of an entry from any position.
#include "container_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

#include "container_fixture.h"
#include "extract.h"
#include "scrambler.h"
#include "text_rules.h"

namespace folivra {
namespace {

using testing::ErrorMessage;
using testing::ScratchDir;

const std::filesystem::path kRegressDir = FOLIVRA_CONTAINER_REGRESS_DIR;

// What a lookup gives, as text: the entry's place, "none", or the error.
std::string Outcome(const std::function<std::optional<IndexEntry>()>& find) {
    std::string text;
    const std::string error = ErrorMessage([&] {
        const std::optional<IndexEntry> entry = find();
        text = entry ? entry->key + " " + std::to_string(entry->size) + " @" +
                           std::to_string(entry->position)
                     : "none";
    });
    return error == "(no error)" ? text : "error: " + error;
}

// The re-read rule: read the trailer and the index afresh.
std::string Reread(const std::string& path, const std::string& storePath) {
    return Outcome(
        [&] { return ContainerFile(std::make_shared<FileSource>(path), path).Find(storePath); });
}

std::string Cached(const std::string& path, const std::string& storePath) {
    return Outcome([&] { return OpenContainer(path)->Find(storePath); });
}

// Store paths worth asking for: every listed key behind the base path, plus ones not listed.
std::vector<std::string> PathsToTry(const std::string& path) {
    std::vector<std::string> paths = {"", "a", "missing.htm", "index.htm"};
    try {
        FileSource source(path);
        const TContainerTrailer trailer = ReadContainerTrailer(source);
        const std::string prefix = LookupKey(trailer.BasePathText(), "");
        for (const std::string& line : SplitLines(ReadIndexText(source, trailer))) {
            const std::string key = line.substr(0, line.find('|'));
            if (key.starts_with(prefix)) paths.push_back(key.substr(prefix.size()));
        }
    } catch (const Error&) {
    }
    return paths;
}

void ExpectSameAsReread(const std::string& path) {
    for (const std::string& storePath : PathsToTry(path)) {
        EXPECT_EQ(Cached(path, storePath), Reread(path, storePath)) << path << " / " << storePath;
    }
}

TEST(ContainerFile, GivesTheRereadResultsOnTheRegressCorpus) {
    for (const auto& file : std::filesystem::directory_iterator(kRegressDir)) {
        ExpectSameAsReread(file.path().string());
    }
}

// Random index texts: keys listed twice, sizes of every form (bad ones too), odd line ends.
TEST(ContainerFile, GivesTheRereadResultsOnRandomContainers) {
    std::mt19937 random(20261213);
    const std::vector<std::string> sizes = {"0", "3", "12", "$1F", "-2", "x", "", " 7", "1|9"};
    const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\r\n\r\n"};
    ScratchDir folder("folivra-cache-random");
    for (int round = 0; round < 200; ++round) {
        testing::RawContainer container;
        std::string lines;
        for (int i = 0, n = static_cast<int>(random() % 8); i < n; ++i) {
            const std::string key = "d:/books/course one/" + std::string(1, "abcd"[random() % 4]);
            lines += key + "|" + sizes[random() % sizes.size()] + ends[random() % ends.size()];
        }
        container.index = lines.empty() ? "\r\n" : lines;
        container.entries = {std::string(40, 'e')};
        const std::string path = folder.Write("c" + std::to_string(round), container.Bytes());
        for (const char* storePath : {"a", "B", "c", "d", "e"}) {
            EXPECT_EQ(Cached(path, storePath), Reread(path, storePath)) << lines;
        }
    }
}

// A file replaced by another (renamed over it) or rewritten in place with another size is read
// afresh; an open stream keeps reading the file it was opened on.
TEST(ContainerFile, NoticesAReplacedOrRewrittenFile) {
    ScratchDir folder("folivra-cache-replace");
    const std::string path =
        folder.Write("book", testing::ContainerOf({{"a.htm", "first"}}).Bytes());
    MemoryStream out;
    ASSERT_TRUE(ExtractEntry(path, "a.htm", out));
    const std::shared_ptr<const ContainerFile> first = OpenContainer(path);
    EntryStream stream(first, *first->Find("a.htm"));

    const std::string next =
        folder.Write("next", testing::ContainerOf({{"a.htm", "second!"}}).Bytes());
    testing::ReplaceFile(next, path);
    MemoryStream replaced;
    ASSERT_TRUE(ExtractEntry(path, "a.htm", replaced));
    EXPECT_EQ(replaced.Bytes(), "second!");
    char bytes[16] = {};
    EXPECT_EQ(std::string(bytes, stream.Read(bytes, sizeof bytes)), "first");

    testing::WriteBytes(path, testing::ContainerOf({{"a.htm", "third, longer"}}).Bytes());
    MemoryStream rewritten;
    ASSERT_TRUE(ExtractEntry(path, "a.htm", rewritten));
    EXPECT_EQ(rewritten.Bytes(), "third, longer");
    testing::WriteBytes(path, "not a container any more");
    EXPECT_EQ(ErrorMessage([&] { ExtractEntry(path, "a.htm", out); }), "List load error!");
}

// A caller that accepts an identity found a while ago gets the file found then, whole and never
// mixed with its replacement, until that time has passed; a caller that does not sees the new one.
TEST(ContainerFile, AnIdentityStandsForTheAgeTheCallerAccepts) {
    ScratchDir folder("folivra-cache-age");
    const std::string path = folder.Write("book", testing::ContainerOf({{"a.htm", "old"}}).Bytes());
    const auto lookup = [&](std::chrono::steady_clock::duration maxAge) {
        const std::shared_ptr<const ContainerFile> container = OpenContainer(path, maxAge);
        MemoryStream out;
        EXPECT_TRUE(ExtractEntry(*container, "a.htm", out));
        return out.Bytes();
    };
    EXPECT_EQ(lookup(std::chrono::hours(1)), "old");
    const std::string next =
        folder.Write("next", testing::ContainerOf({{"a.htm", "new!"}}).Bytes());
    testing::ReplaceFile(next, path);
    EXPECT_EQ(lookup(std::chrono::hours(1)), "old");
    EXPECT_EQ(lookup({}), "new!");
    EXPECT_EQ(lookup(std::chrono::hours(1)), "new!");
}

// A file rewritten in place under an open stream: the stream fails rather than mixing files. The
// cache is the test's own, so the file is let go before its folder is removed.
TEST(ContainerFile, AStreamRefusesBytesOfAFileRewrittenUnderIt) {
    ScratchDir folder("folivra-cache-inplace");
    const std::string path =
        folder.Write("book", testing::ContainerOf({{"a.htm", "first"}}).Bytes());
    ContainerCache cache;
    const std::shared_ptr<const ContainerFile> container = cache.Open(path);
    EntryStream stream(container, *container->Find("a.htm"));
    char bytes[16] = {};
    EXPECT_EQ(stream.Read(bytes, 2), 2u);
    testing::WriteBytes(path, testing::ContainerOf({{"a.htm", "other bytes"}}).Bytes());
    EXPECT_EQ(ErrorMessage([&] { stream.Read(bytes, sizeof bytes); }),
              path + " changed while it was being read");
}

#ifndef _WIN32
// A publication handed over as an open descriptor is read through "/proc/self/fd/N"; moved and
// then rewritten under the reader, it is named in the message where it is now.
TEST(ContainerFile, AMessageNamesTheFileBehindADescriptor) {
    ScratchDir folder("folivra-descriptor-name");
    const std::string path =
        folder.Write("book", testing::ContainerOf({{"a.htm", "first"}}).Bytes());
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const std::string moved = (std::filesystem::path(path).parent_path() / "moved").string();
    std::filesystem::rename(path, moved);
    {
        ContainerCache cache;
        const std::shared_ptr<const ContainerFile> container =
            cache.Open("/proc/self/fd/" + std::to_string(descriptor));
        EntryStream stream(container, *container->Find("a.htm"));
        char bytes[16] = {};
        EXPECT_EQ(stream.Read(bytes, 2), 2u);
        testing::WriteBytes(moved, testing::ContainerOf({{"a.htm", "other bytes"}}).Bytes());
        EXPECT_EQ(ErrorMessage([&] { stream.Read(bytes, sizeof bytes); }),
                  moved + " changed while it was being read");
    }
    close(descriptor);
}
#endif

// Any range of an entry, read after any seek, equals the plain bytes there; checkpoints passed by
// one stream serve the seeks of another.
TEST(EntryStream, ReadsAnyRangeAfterAnySeek) {
    std::mt19937 random(7);
    std::string plain(3 * ContainerFile::kCheckpointSpacing + 12345, '\0');
    for (char& c : plain) c = static_cast<char>(random());
    ScratchDir folder("folivra-entry-stream");
    const std::string path =
        folder.Write("book", testing::ContainerOf({{"x.txt", "x"}, {"media.bin", plain}}).Bytes());
    const std::shared_ptr<const ContainerFile> container = OpenContainer(path);
    const IndexEntry entry = *container->Find("media.bin");

    EntryStream sequential(container, entry);
    std::string whole(plain.size(), '\0');
    std::size_t got = 0;
    while (const std::size_t n = sequential.Read(whole.data() + got, 100000)) got += n;
    EXPECT_EQ(got, plain.size());
    EXPECT_TRUE(whole == plain);

    // The second round reads through a container that has remembered no checkpoints.
    const auto unremembered =
        std::make_shared<const ContainerFile>(std::make_shared<FileSource>(path), path);
    for (const auto& reader : {container, unremembered}) {
        EntryStream stream(reader, entry);
        for (const std::uint64_t at :
             {std::uint64_t{plain.size() - 10}, std::uint64_t{5}, ContainerFile::kCheckpointSpacing,
              ContainerFile::kCheckpointSpacing * 2 - 1, std::uint64_t{0},
              std::uint64_t{plain.size()}}) {
            stream.Seek(at);
            char buffer[64] = {};
            const std::size_t n = stream.Read(buffer, sizeof buffer);
            EXPECT_EQ(n, std::min<std::size_t>(64, plain.size() - at)) << at;
            EXPECT_EQ(std::string(buffer, n), plain.substr(at, n)) << at;
            EXPECT_EQ(stream.Position(), at + n);
        }
    }
    EXPECT_EQ(container->KeyAt(entry, 0), scrambler::kInitialKey);
}

}  // namespace
}  // namespace folivra
