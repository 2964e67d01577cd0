// Which files are Flash movies, and what pack does about the player: carried where a movie is
// (by name or by content), left out elsewhere, and as the author decides with its two options,
// with a warning for a movie left without it.
#include "flash_player_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "publication_reader.h"
#include "test_container.h"

namespace folivra::pack {
namespace {

namespace fs = std::filesystem;

// The first eight bytes of a movie: its mark, version 10 and its length, 64 bytes.
std::string MovieHead(const char* mark) {
    return std::string(mark) + "\x0A" + std::string("\x40\x00\x00\x00", 4);
}

TEST(FlashMovies, ByNameOrByContent) {
    const struct {
        const char* path;
        std::string head;
        std::uint64_t size;
        bool movie;
    } cases[] = {
        {"media/intro.swf", "", 0, true},
        {"Media/Intro.SWF", "anything", 8, true},
        {"movie.dat", MovieHead("FWS"), 64, true},  // uncompressed: its own length
        {"movie", MovieHead("CWS"), 40, true},      // compressed: shorter than it unpacks to
        {"movie.bin", MovieHead("ZWS"), 64, true},
        {"other-length", MovieHead("FWS"), 65, false},
        {"longer-than-it-unpacks", MovieHead("CWS"), 65, false},
        {"notes.txt", "FWS said so", 11, false},
        {"short", "CWS", 3, false},
        {"swf.htm", "<html>", 6, false},
        {"a.swf.htm", "<html>", 6, false},
        {"zero-version", std::string("FWS\0\x40\0\0\0", 8), 64, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFlashMovie(c.path, c.head, c.size), c.movie) << c.path;
    }
}

class PackPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(site_);
        std::ofstream(site_ / "index.htm") << "<p>home</p>";
        std::ofstream(site_ / "folivra.settings") << "TITLE=Book\n";
    }
    // Packs with the options; the status, and what pack said on standard error.
    int Pack(const std::vector<std::string>& options) {
        std::vector<std::string> args = {site_.string(), "-o",      book_.string(), "--reader",
                                         reader_,        "--force", "--no-search"};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream said;
        std::streambuf* was = std::cerr.rdbuf(said.rdbuf());
        const int status = CommandPack(args);
        std::cerr.rdbuf(was);
        said_ = said.str();
        return status;
    }
    std::optional<FlashPlayerManifest> Player() {
        return CarriedFlashPlayer(*OpenPublication(book_.string()).container);
    }

    testing::ScratchDir scratch_{"folivra-pack-player"};
    fs::path site_ = scratch_.Path() / "site";
    fs::path book_ = scratch_.Path() / "book";
    std::string reader_ = scratch_.Write("reader", "#!/bin/sh\n");
    std::string said_;
};

TEST_F(PackPlayer, OnlyWhereAMovieIs) {
    ASSERT_EQ(Pack({}), 0);
    EXPECT_FALSE(Player());
    ASSERT_EQ(Pack({"--flash-player"}), 0);
    EXPECT_TRUE(Player());

    std::ofstream(site_ / "clip.bin", std::ios::binary) << MovieHead("CWS") << "rest";  // 12 bytes
    ASSERT_EQ(Pack({}), 0);
    const auto player = Player();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->player, "Ruffle");
    EXPECT_TRUE(FlashPlayerProblems(*OpenPublication(book_.string()).container).empty());
    EXPECT_EQ(said_.find("Flash"), std::string::npos) << said_;

    ASSERT_EQ(Pack({"--no-flash-player"}), 0);
    EXPECT_FALSE(Player());
    EXPECT_NE(said_.find("warning: Flash player: the Flash movie clip.bin will not play"),
              std::string::npos)
        << said_;
    EXPECT_NE(Pack({"--flash-player", "--no-flash-player"}), 0);
}

}  // namespace
}  // namespace folivra::pack
