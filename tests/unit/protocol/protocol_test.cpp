#include "protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "container_file.h"
#include "content_scheme.h"
#include "test_container.h"

namespace folivra {
namespace {

using testing::ScratchDir;

// Records what a request reports, in order.
class RecordingSink : public IProtocolSink {
  public:
    void ReportData(DataNotice notice, std::uint32_t progress, std::uint32_t progressMax) override {
        std::string said;
        if (notice.first) said += " first";
        if (notice.last) said += " last";
        if (notice.fullyAvailable) said += " whole";
        calls.push_back("data" + said + " " + std::to_string(progress) + " " +
                        std::to_string(progressMax));
    }
    void ReportResult(ProtocolResult result, std::uint32_t error, std::string_view text) override {
        calls.push_back("result " + Name(result) + " " + std::to_string(error) + " " +
                        std::string(text));
    }
    static std::string Name(ProtocolResult result) {
        switch (result) {
            case ProtocolResult::Ok:
                return "ok";
            case ProtocolResult::DataNotAvailable:
                return "data-not-available";
            default:
                return "other";
        }
    }
    std::vector<std::string> calls;
};

std::vector<std::string> Reported(std::size_t size) {
    const std::string n = std::to_string(size);
    return {"data first last whole " + n + " " + n, "result ok 0 "};
}

// Reads the whole response with the given buffer size, as the engine does.
std::string ReadAll(TProtocol& protocol, std::uint32_t bufferSize) {
    std::string data;
    std::vector<char> buffer(bufferSize);
    std::uint32_t n = 0;
    while (protocol.Read(buffer.data(), bufferSize, n) == ProtocolResult::Pending) {
        data.append(buffer.data(), n);
    }
    return data.append(buffer.data(), n);
}

const std::string kBigEntry(10000, 'x');

class ProtocolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::WriteBytes(publication_, testing::ContainerOf({{"index.htm", "<p>home</p>"},
                                                                {"images/logo.gif", "GIF89a"},
                                                                {"page.htm", "page from the store"},
                                                                {"a%20b.htm", "escaped name"},
                                                                {"caf\xE9.htm", "accented name"},
                                                                {"big.bin", kBigEntry},
                                                                {".folivra/runtime", "own"}},
                                                               "/home/author/Book/")
                                              .Bytes());
    }

    // Serves one request; checks what it reports and returns the bytes read back.
    std::string Serve(std::u16string_view url) {
        TProtocol protocol(state_);
        RecordingSink sink;
        EXPECT_EQ(protocol.Start(url, sink), ProtocolResult::Ok);
        const std::string data = ReadAll(protocol, 4096);
        EXPECT_EQ(sink.calls, Reported(data.size()));
        return data;
    }

    ScratchDir folder_{"folivra-protocol"};
    std::filesystem::path publication_ = folder_.Path() / "book";
    ContentSchemeState state_{publication_.string()};
};

TEST_F(ProtocolTest, AnswersTheStoreEntryOfTheUrl) {
    struct Case {
        std::u16string url;
        std::string tempFolder;
        std::string expected;
    };
    const Case cases[] = {
        {u"Folivra:index.htm", "", "<p>home</p>"},
        {u"Folivra:Images/Logo.GIF", "", "GIF89a"},
        {u"Folivra:images\\logo.gif", "", "GIF89a"},
        {u"index.htm", "", "<p>home</p>"},  // no scheme: the whole URL is the path
        {u"Folivra:", "", ""},
        {u"Folivra:missing.htm", "", ""},
        {u"Folivra:page.htm?x=1", "", "page from the store"},  // the query is not part of the path
        {u"Folivra:Page.htm?", "", "page from the store"},
        {u"Folivra:page.htm?x=1?y", "", "page from the store"},
        {u"Folivra:page.htm#top", "", ""},  // the engine never passes a fragment
        {u"Folivra:c:\\temp\\page.htm?v=2", "c:\\temp\\", "page from the store"},
        {u"Folivra:a%20b.htm", "", "escaped name"},
        {u"Folivra:a b.htm", "", ""},
        {u"Folivra:caf\u00E9.htm", "", "accented name"},  // wide text in the 8-bit code page
        {u"Folivra:c:\\temp\\page.htm", "c:\\temp\\", "page from the store"},
        {u"Folivra:c:\\temp\\images/logo.gif", "c:\\temp\\", "GIF89a"},
        {u"Folivra:/x/c:\\temp\\page.htm", "c:\\temp\\", "page from the store"},
        {u"Folivra:/run/user/1000/folivra/index.htm", "/run/user/1000/folivra/", "<p>home</p>"},
        {u"Folivra:C:\\TEMP\\page.htm", "c:\\temp\\", ""},  // the folder matches case-sensitively
        {u"Folivra:c:\\temp\\page.htm", "", ""},            // no folder yet: nothing removed
        // The reader's own entries are never served, however a page writes their name.
        {u"Folivra:.folivra/runtime", "", ""},
        {u"Folivra:.FOLIVRA\\Runtime", "", ""},
        {u"Folivra:c:\\temp\\.folivra/runtime", "c:\\temp\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
        state_.TempFolder = c.tempFolder;
        EXPECT_EQ(Serve(c.url), c.expected);
    }
}

TEST_F(ProtocolTest, ReadHandsOutTheResponseInBufferSizedPieces) {
    struct Case {
        std::u16string url;
        std::uint32_t bufferSize;
        std::vector<std::pair<ProtocolResult, std::uint32_t>> reads;
    };
    const Case cases[] = {
        {u"Folivra:missing.htm",
         4096,
         {{ProtocolResult::Finished, 0}, {ProtocolResult::Finished, 0}}},
        {u"Folivra:big.bin",
         4096,
         {{ProtocolResult::Pending, 4096},
          {ProtocolResult::Pending, 4096},
          {ProtocolResult::Finished, 1808}}},
        {u"Folivra:big.bin",
         10000,
         {{ProtocolResult::Finished, 10000}, {ProtocolResult::Finished, 0}}},
        {u"Folivra:index.htm", 0, {{ProtocolResult::Pending, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url.begin(), c.url.end()) + " " + std::to_string(c.bufferSize));
        TProtocol protocol(state_);
        RecordingSink sink;
        ASSERT_EQ(protocol.Start(c.url, sink), ProtocolResult::Ok);
        std::vector<char> buffer(c.bufferSize + 1);
        for (const auto& [result, count] : c.reads) {
            std::uint32_t n = 99;
            EXPECT_EQ(protocol.Read(buffer.data(), c.bufferSize, n), result);
            EXPECT_EQ(n, count);
        }
    }
}

TEST_F(ProtocolTest, ServesThePreparedPageOnceThenTheStore) {
    struct Case {
        std::string name;
        std::string secondResponse;
    };
    const Case cases[] = {{"page.htm", "page from the store"}, {"movie.htm", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_.TempFolder = "/run/user/1000/folivra/";
        state_.PreparedPageName = c.name;
        state_.PreparedPage = MemoryStream("<p>prepared</p>");
        const std::u16string url =
            u"Folivra:/run/user/1000/folivra/" + std::u16string(c.name.begin(), c.name.end());
        EXPECT_EQ(Serve(url), "<p>prepared</p>");
        EXPECT_FALSE(state_.PreparedPage.has_value());
        EXPECT_EQ(Serve(url), c.secondResponse);
    }
}

// A range request moves to its first byte; reading goes on from there to the end.
TEST_F(ProtocolTest, SetPositionServesFromAnyByte) {
    struct Case {
        std::u16string url;
        std::uint64_t position;
        std::string expected;
    };
    const Case cases[] = {
        {u"Folivra:page.htm", 5, "from the store"},
        {u"Folivra:page.htm", 0, "page from the store"},
        {u"Folivra:page.htm", 19, ""},
        {u"Folivra:page.htm", 1000, ""},  // past the end: nothing more
        {u"Folivra:big.bin", 9990, "xxxxxxxxxx"},
        {u"Folivra:missing.htm", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url.begin(), c.url.end()) + " " + std::to_string(c.position));
        TProtocol protocol(state_);
        RecordingSink sink;
        ASSERT_EQ(protocol.Start(c.url, sink), ProtocolResult::Ok);
        char first = 0;
        std::uint32_t n = 0;
        protocol.Read(&first, 1, n);
        protocol.SetPosition(c.position);
        EXPECT_EQ(ReadAll(protocol, 4096), c.expected);
        EXPECT_EQ(protocol.BytesRead(), protocol.DataSize());
    }
}

// The keys that one request passes on its way to a far position are kept for the later requests
// of the entry (the engine makes several while it seeks), so only the first seek reads the bytes
// before it. Shown by damaging those bytes in place while the file keeps its identity: a second
// seek still serves the right bytes, while a read from the start shows the damage.
TEST_F(ProtocolTest, LaterSeeksStartFromTheKeysTheFirstOneKept) {
    std::mt19937 random(11);
    std::string plain(3 * ContainerFile::kCheckpointSpacing + 1000, '\0');
    for (char& c : plain) c = static_cast<char>(random());
    testing::WriteBytes(publication_,
                        testing::ContainerOf({{"media.bin", plain}}, "/home/author/Book/").Bytes());
    const auto readFrom = [this](std::uint64_t position) {
        TProtocol protocol(state_);
        RecordingSink sink;
        protocol.Start(u"Folivra:media.bin", sink);
        protocol.SetPosition(position);
        return ReadAll(protocol, 4096);
    };
    const std::uint64_t nearEnd = plain.size() - 500;
    ASSERT_EQ(readFrom(nearEnd), plain.substr(nearEnd));

    const std::int64_t entryStart =
        OpenContainer(publication_.string())->Find("media.bin")->position;
    const auto modified = std::filesystem::last_write_time(publication_);
    FileIdentity identity;
    ASSERT_TRUE(IdentityOfPath(publication_.string(), identity));
    {
        std::fstream file(publication_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(entryStart);
        file << std::string(1000, '!');
    }
    std::filesystem::last_write_time(publication_, modified);
    FileIdentity now;
    ASSERT_TRUE(IdentityOfPath(publication_.string(), now));
    if (!(now == identity)) GTEST_SKIP() << "this system cannot give the file its time back";
    EXPECT_EQ(readFrom(nearEnd), plain.substr(nearEnd));
    EXPECT_NE(readFrom(0).substr(0, 1000), plain.substr(0, 1000));
}

// A container rewritten in place while its entry is being read: Read fails, nothing is thrown.
TEST_F(ProtocolTest, ReadFailsWhenTheContainerIsRewrittenMeanwhile) {
    TProtocol protocol(state_);
    RecordingSink sink;
    ASSERT_EQ(protocol.Start(u"Folivra:big.bin", sink), ProtocolResult::Ok);
    char buffer[100];
    std::uint32_t n = 99;
    ASSERT_EQ(protocol.Read(buffer, 10, n), ProtocolResult::Pending);
    testing::WriteBytes(publication_,
                        testing::ContainerOf({{"big.bin", std::string(10000, 'y')}}).Bytes());
    EXPECT_EQ(protocol.Read(buffer, sizeof buffer, n), ProtocolResult::DownloadFailed);
    EXPECT_EQ(n, 0u);
}

// A publication replaced (renamed over) while the reader runs is served once the recheck interval
// has passed since the path was last looked at.
TEST_F(ProtocolTest, ServesAReplacedPublicationOnceTheRecheckIntervalHasPassed) {
    EXPECT_EQ(Serve(u"Folivra:page.htm"), "page from the store");
    const std::filesystem::path next = folder_.Path() / "next";
    testing::WriteBytes(
        next,
        testing::ContainerOf({{"page.htm", "the new edition"}}, "/home/author/Book/").Bytes());
    testing::ReplaceFile(next, publication_);
    std::this_thread::sleep_for(kPublicationRecheckInterval * 2);
    EXPECT_EQ(Serve(u"Folivra:page.htm"), "the new edition");
}

TEST_F(ProtocolTest, APreparedPageIsServedOnlyForItsOwnName) {
    state_.PreparedPageName = "page.htm";
    state_.PreparedPage = MemoryStream("<p>prepared</p>");
    EXPECT_EQ(Serve(u"Folivra:Page.htm"), "page from the store");
    EXPECT_EQ(Serve(u"Folivra:index.htm"), "<p>home</p>");
    EXPECT_TRUE(state_.PreparedPage.has_value());
    EXPECT_EQ(Serve(u"Folivra:page.htm?x=1"), "<p>prepared</p>");  // compared without the query
}

// A publication that cannot be read gives an empty response and a failure through the sink;
// nothing is thrown at the engine.
TEST_F(ProtocolTest, ReportsAnUnreadablePublicationThroughTheSink) {
    const std::filesystem::path noIndex = folder_.Path() / "no-index";
    testing::WriteBytes(noIndex, testing::ContainerOf({}, "/b/").Bytes());

    struct Case {
        std::string exePath;
        std::string message;
    };
    const std::string missing = (folder_.Path() / "missing").string();
    const Case cases[] = {
        {missing, missing + " could not be opened."},
        {noIndex.string(), "List load error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exePath);
        state_.ExePath = c.exePath;
        TProtocol protocol(state_);
        RecordingSink sink;
        EXPECT_EQ(protocol.Start(u"Folivra:index.htm", sink), ProtocolResult::Ok);
        EXPECT_EQ(sink.calls,
                  (std::vector<std::string>{"data first last whole 0 0",
                                            "result data-not-available 0 " + c.message}));
        std::uint32_t n = 99;
        char byte = 0;
        EXPECT_EQ(protocol.Read(&byte, 1, n), ProtocolResult::Finished);
        EXPECT_EQ(n, 0u);
    }
}

}  // namespace
}  // namespace folivra
