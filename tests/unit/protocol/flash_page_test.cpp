#include "flash_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content_scheme.h"
#include "environment.h"
#include "error.h"
#include "protocol.h"
#include "test_container.h"

namespace folivra {
namespace {
namespace fs = std::filesystem;
using testing::ScratchDir;

struct ReferenceCase {
    const char* name;
    std::vector<std::string> lines;
    const char* reference;
};

class MovieReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(MovieReferenceTest, IsCutFromTheFirstLineWithBothMarkers) {
    EXPECT_EQ(MovieReference(GetParam().lines), GetParam().reference);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MovieReferenceTest,
    ::testing::Values(
        ReferenceCase{
            "DoubleQuotesRemoved", {"<embed src=\"media/intro.swf\">"}, "media/intro.swf"},
        ReferenceCase{"UpperCaseMarkersKeepTheLinesCase",
                      {"<EMBED SRC=\"Media/Intro.SWF\">"},
                      "Media/Intro.SWF"},
        ReferenceCase{"SingleQuotesStay", {"<embed src='a.swf'>"}, "'a.swf"},
        ReferenceCase{"FirstSrcEvenOfAnEarlierElement",
                      {"<img src=\"a.gif\"><embed src=\"m.swf\">"},
                      "a.gif><embed src=m.swf"},
        ReferenceCase{"BlankBeforeEqualsFindsNothing", {"<embed src = \"m.swf\">"}, ""},
        ReferenceCase{"MarkersOnDifferentLines", {"<embed", "src=", "\"m.swf\">"}, ""},
        ReferenceCase{"SwfBeforeSrc", {"m.swf <embed src=\"x\">"}, ""},
        ReferenceCase{"FirstLineWithBothWins",
                      {"<p>about m.swf</p>", "<embed src=\"one.swf\">", "<embed src=\"two.swf\">"},
                      "one.swf"},
        ReferenceCase{
            "FullUrl", {"<embed src=\"http://example.org/a.swf\">"}, "http://example.org/a.swf"},
        ReferenceCase{"NoMovie", {"<p>plain</p>"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileNamePartTest, IsTheTextAfterTheLastSeparatorOrColon) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"media/intro.swf", "intro.swf"},
        {"media\\intro.swf", "intro.swf"},
        {"Folivra:Chapter2/Page.htm", "Page.htm"},
        {"c:intro.swf", "intro.swf"},
        {"intro.swf", "intro.swf"},
        {"media/", ""},
        {"", ""},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(FileNamePart(text), name) << text;
}

TEST(RewriteMovieLinesTest, ReplacesEveryOccurrenceOnlyInLinesThatNameAMovie) {
    std::vector<std::string> lines = {
        "<object><param name=\"movie\" value=\"m/a.swf\">",
        "<embed src=\"m/a.swf\"> and m/a.swf again",
        "<a href=\"m/a.swf.htm\">no extension on this line? it has .SWF</a>",
        "<a href=\"m/a.swf-notes\">",
        "m/a.swf is named here",
        "<p>m/a plain</p>",
    };
    RewriteMovieLines(lines, "m/a.swf", "/t/a.swf");
    EXPECT_EQ(lines[0], "<object><param name=\"movie\" value=\"/t/a.swf\">");
    EXPECT_EQ(lines[1], "<embed src=\"/t/a.swf\"> and /t/a.swf again");
    EXPECT_EQ(lines[2], "<a href=\"/t/a.swf.htm\">no extension on this line? it has .SWF</a>");
    EXPECT_EQ(lines[4], "/t/a.swf is named here");
    EXPECT_EQ(lines[5], "<p>m/a plain</p>");

    // A replacement that holds the reference is not replaced again.
    std::vector<std::string> growing = {"a.swf a.swf"};
    RewriteMovieLines(growing, "a.swf", "x/a.swf");
    EXPECT_EQ(growing[0], "x/a.swf x/a.swf");
    RewriteMovieLines(growing, "", "never");
    EXPECT_EQ(growing[0], "x/a.swf x/a.swf");
}

class RecordingBrowser : public IPageBrowser {
  public:
    void Navigate(const std::string& url) override { navigations.push_back(url); }
    bool HasDocument() const override { return hasDocument; }
    std::string LocationURL() const override { return location; }

    bool hasDocument = true;
    std::string location;
    std::vector<std::string> navigations;
};

std::string FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A publication with pages that embed movies, and a private temporary folder of the test's own.
class PrepareFlashPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(dir_.Path() / "runtime");
        temp_ = testing::UseTempFolderIn(dir_.Path() / "runtime");
        state_.ExePath = dir_.Write(
            "Book.exe",
            testing::ContainerOf({
                                     {"lesson.htm",
                                      "<h1>Lesson</h1>\r\n<embed src=\"media/intro.swf\">\n"
                                      "<param name=\"movie\" value=\"media/intro.swf\">\r\n"
                                      "<img src=\"images/a.gif\">"},
                                     {"media/intro.swf", "FWS movie bytes"},
                                     {"chapter/page.htm", "<EMBED SRC=\"Media/Intro.SWF\">"},
                                     {"missing.htm", "<embed src=\"http://example.org/m.swf\">"},
                                     {"noref.htm", "<embed src = \"media/intro.swf\">"},
                                     {"plain.htm", "<p>No movie here</p>"},
                                 })
                .Bytes());
    }

    // The folder SpecialFolder("TEMP") gives, inside the test's private temporary folder (on
    // Linux this process's own folder in it).
    std::string Temp() const {
        const std::string folder = SpecialFolder("TEMP");
        EXPECT_EQ(folder.rfind(temp_, 0), 0u);
        return folder;
    }
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Temp())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    std::string Serve(const std::string& url) {
        const ContentRequest request =
            ContentRequestFromPath(state_, url.substr(url.find(':') + 1));
        return ContentResponse(state_, request, PreparedPageUse::Take);
    }

    ScratchDir dir_{"folivra-flash-test"};
    std::string temp_;
    RecordingBrowser browser_;
    ContentSchemeState state_{""};
};

TEST_F(PrepareFlashPageTest, WritesTheMovieHoldsTheRewrittenPageAndNavigatesToIt) {
    browser_.location = "Folivra:Lesson.htm";
    ASSERT_TRUE(PrepareFlashPage(state_, browser_));

    EXPECT_EQ(state_.TempFolder, Temp());
    EXPECT_EQ(state_.PreparedPageName, "lesson.htm");
    EXPECT_EQ(browser_.navigations, std::vector<std::string>{"Folivra:" + Temp() + "lesson.htm"});
    EXPECT_EQ(FileBytes(Temp() + "intro.swf"), "FWS movie bytes");
    // The rewritten page went through the folder and is gone from it.
    EXPECT_EQ(TempFiles(), std::vector<std::string>{"intro.swf"});

    // The prepared copy is served once; its references and its movie resolve from there.
    const std::string copy = "Folivra:" + Temp() + "lesson.htm";
    EXPECT_EQ(Serve(copy), "<h1>Lesson</h1>\r\n<embed src=\"" + Temp() +
                               "intro.swf\">\r\n<param name=\"movie\" "
                               "value=\"" +
                               Temp() + "intro.swf\">\r\n<img src=\"images/a.gif\">\r\n");
    EXPECT_EQ(Serve(copy).substr(0, 15), "<h1>Lesson</h1>");  // now the store's page
    EXPECT_EQ(Serve("Folivra:" + Temp() + "intro.swf"), "FWS movie bytes");
}

// A page asked for with a query is prepared under its name without it, as requests are served.
TEST_F(PrepareFlashPageTest, APageWithAQueryIsPreparedUnderItsName) {
    browser_.location = "Folivra:Lesson.htm?from=toc";
    ASSERT_TRUE(PrepareFlashPage(state_, browser_));
    EXPECT_EQ(state_.PreparedPageName, "lesson.htm");
    EXPECT_EQ(Serve("Folivra:" + Temp() + "lesson.htm?from=toc").substr(0, 15), "<h1>Lesson</h1>");
    EXPECT_FALSE(state_.PreparedPage.has_value());
}

TEST_F(PrepareFlashPageTest, OnlyTheMoviesItWroteAreServedFromTheFolder) {
    browser_.location = "Folivra:lesson.htm";
    ASSERT_TRUE(PrepareFlashPage(state_, browser_));
    std::ofstream(Temp() + "secret.txt") << "private";
    std::ofstream(Temp() + "plain.htm") << "planted";

    EXPECT_EQ(Serve("Folivra:" + Temp() + "secret.txt"), "");
    EXPECT_EQ(Serve("Folivra:" + Temp() + "plain.htm"), "<p>No movie here</p>");
    // The movie's name outside the temporary folder is looked up in the store.
    EXPECT_EQ(Serve("Folivra:intro.swf"), "");
}

TEST_F(PrepareFlashPageTest, EdgeCasesOfTheReference) {
    // Upper-case markers, a page in a folder: the page name keeps only the file name.
    browser_.location = "Folivra:chapter/page.htm";
    EXPECT_TRUE(PrepareFlashPage(state_, browser_));
    EXPECT_EQ(state_.PreparedPageName, "page.htm");
    // The copy is named after the store's lookup key, which ignores letter case.
    EXPECT_EQ(FileBytes(Temp() + "intro.swf"), "FWS movie bytes");
    EXPECT_EQ(state_.PreparedPage->Bytes(), "<EMBED SRC=\"" + Temp() + "intro.swf\">\r\n");

    // A movie that is not in the store: an empty file of that name, the page still prepared.
    browser_.location = "Folivra:missing.htm";
    EXPECT_TRUE(PrepareFlashPage(state_, browser_));
    EXPECT_TRUE(fs::exists(Temp() + "m.swf"));
    EXPECT_EQ(fs::file_size(Temp() + "m.swf"), 0u);
    EXPECT_EQ(browser_.navigations.size(), 2u);

    // No reference: a Flash page, but nothing written and no navigation.
    browser_.location = "Folivra:noref.htm";
    state_.PreparedPage.reset();
    EXPECT_TRUE(PrepareFlashPage(state_, browser_));
    EXPECT_EQ(browser_.navigations.size(), 2u);
    EXPECT_FALSE(state_.PreparedPage);
}

// The letters of text, upper-cased where the bits of pattern say so, and "/" made "\\" when
// its lowest bit is set: every pattern below 2^12 gives another spelling.
std::string Spelling(std::string text, unsigned pattern) {
    for (std::size_t i = 0, bit = 0; i < text.size(); ++i) {
        if (text[i] == '/' && (pattern & 1u) != 0) text[i] = '\\';
        if (std::isalpha(static_cast<unsigned char>(text[i])) && (pattern >> ++bit & 1u) != 0) {
            text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        }
    }
    return text;
}

// Twenty pages that name one movie in twenty spellings share one copy of it, named after the
// store's lookup key and written once; another movie of the same file name gets its own copy.
TEST_F(PrepareFlashPageTest, EverySpellingOfAMovieSharesOneCopy) {
    const std::string movie(5000, 'M');
    std::vector<testing::StoreFile> files = {{"media/intro.swf", movie},
                                             {"other/intro.swf", "another movie"},
                                             {"other.htm", "<embed src=\"other/Intro.swf\">"}};
    for (unsigned page = 0; page < 20; ++page) {
        files.push_back({"page" + std::to_string(page) + ".htm",
                         "<embed src=\"" + Spelling("media/intro.swf", page * 97 + 1) + "\">"});
    }
    state_.ExePath = dir_.Write("Many.exe", testing::ContainerOf(files).Bytes());

    for (unsigned page = 0; page < 20; ++page) {
        browser_.location = "Folivra:page" + std::to_string(page) + ".htm";
        ASSERT_TRUE(PrepareFlashPage(state_, browser_)) << page;
        EXPECT_EQ(Serve("Folivra:" + Temp() + "page" + std::to_string(page) + ".htm"),
                  "<embed src=\"" + Temp() + "intro.swf\">\r\n");
    }
    EXPECT_EQ(TempFiles(), std::vector<std::string>{"intro.swf"});
    EXPECT_EQ(FileBytes(Temp() + "intro.swf"), movie);

    browser_.location = "Folivra:other.htm";
    ASSERT_TRUE(PrepareFlashPage(state_, browser_));
    EXPECT_EQ(state_.PreparedPage->Bytes(), "<embed src=\"" + Temp() + "intro-2.swf\">\r\n");
    EXPECT_EQ(Serve("Folivra:" + Temp() + "intro-2.swf"), "another movie");
    EXPECT_EQ(Serve("Folivra:" + Temp() + "intro.swf"), movie);

    // A copy that went missing is written again.
    fs::remove(Temp() + "intro.swf");
    browser_.location = "Folivra:page3.htm";
    ASSERT_TRUE(PrepareFlashPage(state_, browser_));
    EXPECT_EQ(FileBytes(Temp() + "intro.swf"), movie);
}

// What the reader holds in its temporary folder is bounded: a movie that would take it past the
// limit is refused with a message before it is read, and nothing of it is written.
TEST_F(PrepareFlashPageTest, WhatTheReaderHoldsInTheFolderIsBounded) {
    EXPECT_EQ(state_.TempFolderLimit, kTempFolderLimit);
    state_.ExePath = dir_.Write(
        "Big.exe", testing::ContainerOf({{"lesson.htm", "<embed src=\"media/intro.swf\">"},
                                         {"media/intro.swf", "FWS movie bytes"},
                                         {"big.htm", "<embed src=\"big.swf\">"},
                                         {"big.swf", std::string(5000, 'B')}})
                       .Bytes());
    state_.TempFolderLimit = 1000;
    browser_.location = "Folivra:lesson.htm";
    ASSERT_TRUE(PrepareFlashPage(state_, browser_));

    browser_.location = "Folivra:big.htm";
    try {
        PrepareFlashPage(state_, browser_);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "Cannot write \"big.swf\" to the temporary folder: the reader's files there "
                     "would take more than 1000 bytes.");
    }
    EXPECT_EQ(TempFiles(), std::vector<std::string>{"intro.swf"});
    EXPECT_EQ(browser_.navigations.size(), 1u);

    // The movie held already counts once, however often its pages are shown.
    for (int again = 0; again < 3; ++again) {
        browser_.location = "Folivra:lesson.htm";
        EXPECT_TRUE(PrepareFlashPage(state_, browser_));
    }
    EXPECT_EQ(browser_.navigations.size(), 4u);
    EXPECT_EQ(state_.TempFiles,
              (std::map<std::string, std::uint64_t, std::less<>>{{"intro.swf", 15}}));
}

TEST_F(PrepareFlashPageTest, PagesWithoutAMovieOrWithoutASourceAreLeftAlone) {
    for (const auto& [location, hasDocument] :
         std::vector<std::pair<std::string, bool>>{{"Folivra:plain.htm", true},
                                                   {"Folivra:lesson.htm", false},
                                                   {"about:blank", true},
                                                   {"Folivra:nothing.htm", true}}) {
        browser_.location = location;
        browser_.hasDocument = hasDocument;
        EXPECT_FALSE(PrepareFlashPage(state_, browser_)) << location;
    }
    EXPECT_TRUE(browser_.navigations.empty());
    EXPECT_EQ(state_.TempFolder, "");  // never asked for
    EXPECT_EQ(state_.PreparedPageName, "nothing.htm");
    EXPECT_TRUE(TempFiles().empty());
}

// Only a page whose movie is written asks for the temporary folder: where none can be made, the
// other pages are checked without an error, and a movie page gets the folder's error.
TEST_F(PrepareFlashPageTest, OnlyAMovieToWriteAsksForTheTemporaryFolder) {
    const testing::UnusableTempFolder unusable(dir_.Path());
    for (const char* location : {"Folivra:plain.htm", "Folivra:noref.htm", "about:blank"}) {
        browser_.location = location;
        EXPECT_NO_THROW(PrepareFlashPage(state_, browser_)) << location;
    }
    EXPECT_EQ(state_.TempFolder, "");
    browser_.location = "Folivra:lesson.htm";
    EXPECT_THROW(PrepareFlashPage(state_, browser_), Error);
    EXPECT_TRUE(browser_.navigations.empty());
}

TEST_F(PrepareFlashPageTest, FileErrorsPropagateAndNothingLeavesTheFolder) {
    // A folder in the way of the rewritten page: the page cannot be written.
    fs::create_directories(SpecialFolder("TEMP") + "lesson.htm");
    browser_.location = "Folivra:lesson.htm";
    EXPECT_THROW(PrepareFlashPage(state_, browser_), std::exception);
    EXPECT_TRUE(browser_.navigations.empty());
    EXPECT_FALSE(fs::exists(Temp() + "intro.swf"));
}

TEST_F(PrepareFlashPageTest, DocumentSourceComesFromTheStore) {
    std::vector<std::string> lines = {"kept"};
    EXPECT_EQ(GetDocumentSource(state_, std::nullopt, lines), 1);
    EXPECT_EQ(GetDocumentSource(state_, "about:blank", lines), 1);
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
    // A prepared page still held is not the page on screen.
    state_.PreparedPage = MemoryStream("held copy");
    state_.PreparedPageName = "lesson.htm";
    EXPECT_EQ(GetDocumentSource(state_, "FOLIVRA:lesson.htm", lines), 0);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "<embed src=\"media/intro.swf\">");

    state_.ExePath = (dir_.Path() / "gone.exe").string();
    EXPECT_EQ(GetDocumentSource(state_, "Folivra:lesson.htm", lines), 1);  // the error is swallowed
}

}  // namespace
}  // namespace folivra
