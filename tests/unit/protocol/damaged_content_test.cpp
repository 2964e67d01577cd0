// The content scheme and a publication that knows it is whole: a damaged page becomes the
// reader's own page that says so, any other damaged entry is answered as a missing one, a damaged
// block of a medium ends its response there, and the undamaged twin of each is served as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_hashes.h"
#include "content_scheme.h"
#include "protocol.h"
#include "test_container.h"

namespace folivra {
namespace {

using testing::ScratchDir;

class Sink : public IProtocolSink {
  public:
    void ReportData(DataNotice, std::uint32_t progress, std::uint32_t) override { size = progress; }
    void ReportResult(ProtocolResult reported, std::uint32_t, std::string_view) override {
        result = reported;
    }
    std::uint32_t size = 0;
    ProtocolResult result = ProtocolResult::Pending;
};

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + i / 241);
    return bytes;
}

const std::string kPage = "<html><body><p>chapter one</p></body></html>";
const std::string kPicture = "GIF89a" + Pattern(3000);
const std::string kMedium = Pattern(40 * kHashBlockSize);  // 2.5 MiB, checked as it is read

class DamagedContentTest : public ::testing::Test {
  protected:
    // Every file twice: the first copy of each damaged, the second whole.
    void SetUp() override {
        testing::RawContainer raw = testing::HashedContainerOf({{"chapter <1>.htm", kPage},
                                                                {"twin.htm", kPage},
                                                                {"images/logo.gif", kPicture},
                                                                {"images/twin.gif", kPicture},
                                                                {"media/film.bin", kMedium},
                                                                {"media/twin.bin", kMedium}});
        raw.flips = {{0, 20}, {2, 1500}, {4, kDamagedBlock * kHashBlockSize + 9}};
        testing::WriteBytes(publication_, raw.Bytes());
    }

    // Starts a request, then reads from position until the response ends or fails.
    struct Served {
        ProtocolResult started = ProtocolResult::Pending;
        std::uint32_t size = 0;
        std::string bytes;
        ProtocolResult ended = ProtocolResult::Pending;
    };
    Served Serve(std::u16string_view url, std::uint64_t position = 0) {
        TProtocol protocol(state_);
        Sink sink;
        protocol.Start(url, sink);
        protocol.SetPosition(position);
        Served served;
        served.started = sink.result;
        served.size = sink.size;
        std::vector<char> buffer(64 * 1024);
        std::uint32_t n = 0;
        do {
            served.ended = protocol.Read(buffer.data(), buffer.size(), n);
            served.bytes.append(buffer.data(), n);
        } while (served.ended == ProtocolResult::Pending && n > 0);
        return served;
    }

    static constexpr std::uint64_t kDamagedBlock = 17;
    ScratchDir folder_{"folivra-damaged"};
    std::filesystem::path publication_ = folder_.Path() / "book";
    ContentSchemeState state_{publication_.string()};
};

TEST_F(DamagedContentTest, DamagedPageBecomesTheReadersOwnPage) {
    const Served damaged = Serve(u"Folivra:chapter <1>.htm");
    EXPECT_EQ(damaged.started, ProtocolResult::Ok);
    EXPECT_EQ(damaged.ended, ProtocolResult::Finished);
    EXPECT_NE(damaged.bytes.find(
                  "<p>This part of the publication is damaged (chapter &lt;1&gt;.htm)</p>"),
              std::string::npos)
        << damaged.bytes;
    EXPECT_EQ(damaged.bytes.find("chapter one"), std::string::npos);
    EXPECT_EQ(Serve(u"Folivra:twin.htm").bytes, kPage);
}

TEST_F(DamagedContentTest, DamagedPictureIsAnsweredAsAMissingOne) {
    const Served damaged = Serve(u"Folivra:images/logo.gif");
    EXPECT_EQ(damaged.started, ProtocolResult::Ok);
    EXPECT_EQ(damaged.size, 0u);
    EXPECT_EQ(damaged.bytes, "");
    EXPECT_EQ(Serve(u"Folivra:images/twin.gif").bytes, kPicture);
}

// The medium's blocks before the damaged one are served, the damaged one never; a seek past it
// (a player's range request) is served from the list's key of its block.
TEST_F(DamagedContentTest, DamagedMediumBlockEndsItsResponseThere) {
    const Served fromStart = Serve(u"Folivra:media/film.bin");
    EXPECT_EQ(fromStart.started, ProtocolResult::Ok);
    EXPECT_EQ(fromStart.size, kMedium.size());
    EXPECT_EQ(fromStart.ended, ProtocolResult::DownloadFailed);
    EXPECT_EQ(fromStart.bytes, kMedium.substr(0, kDamagedBlock * kHashBlockSize));

    const std::uint64_t inside = kDamagedBlock * kHashBlockSize + 100;
    EXPECT_EQ(Serve(u"Folivra:media/film.bin", inside).ended, ProtocolResult::DownloadFailed);
    EXPECT_EQ(Serve(u"Folivra:media/film.bin", inside).bytes, "");

    const std::uint64_t after = (kDamagedBlock + 1) * kHashBlockSize + 7;
    const Served pastIt = Serve(u"Folivra:media/film.bin", after);
    EXPECT_EQ(pastIt.ended, ProtocolResult::Finished);
    EXPECT_TRUE(pastIt.bytes == kMedium.substr(after));

    const Served twin = Serve(u"Folivra:media/twin.bin");
    EXPECT_EQ(twin.ended, ProtocolResult::Finished);
    EXPECT_TRUE(twin.bytes == kMedium);
}

}  // namespace
}  // namespace folivra
