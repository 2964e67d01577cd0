#include "settings_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "code_page.h"
#include "error.h"
#include "test_container.h"
#include "text_rules.h"
#include "writer.h"

namespace folivra {
namespace {

using Lines = std::vector<std::string>;

TEST(SettingsDocument, LooksValuesUpByNameIgnoringCaseFirstMatchWins) {
    const SettingsDocument settings(Lines{
        "title=Book",
        "TITLE=Second",
        "VERSION=a=b",
        "EMPTY=",
        "SPACED =x",
        "WEB= x",
        "no equals sign",
        "##### PAGES #####",
        "pages/a.htm|0|0",
        "DIR=c:\\book|1|0",
        "##### END #####",
        "AFTER=end",
        "=nameless",
    });
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"TITLE", "Book"},       {"Title", "Book"}, {"VERSION", "a=b"}, {"EMPTY", ""},
        {"SPACED", ""},          {"SPACED ", "x"},  {"WEB", " x"},      {"no equals sign", ""},
        {"DIR", "c:\\book|1|0"},  // a page line with "=" is a setting line too
        {"AFTER", "end"},        {"", "nameless"},  {"MISSING", ""},
    };
    for (const auto& [key, value] : cases) EXPECT_EQ(settings.Value(key), value) << key;
}

TEST(SettingsDocument, EmptyDocumentGivesEmptyValuesAndNoPages) {
    SettingsDocument settings;
    settings.LoadFromText("");
    EXPECT_EQ(settings.Value("TITLE"), "");
    EXPECT_TRUE(ExtractPageList(settings.Lines()).empty());
}

TEST(ExtractPageList, TakesTheSectionWithItsQuirks) {
    const std::pair<Lines, Lines> cases[] = {
        // the ordinary section
        {{"TITLE=x", "##### PAGES #####", "a|0|0", "b|1|0", "##### END #####", "c|2|0"},
         {"a|0|0", "b|1|0"}},
        // no marker: every line
        {{"TITLE=x", "a|0|0"}, {"TITLE=x", "a|0|0"}},
        // the only PAGES marker on line 0 is never examined: the list begins with it
        {{"##### PAGES #####", "a|0|0", "##### END #####", "b"}, {"##### PAGES #####", "a|0|0"}},
        // no PAGES marker: from line 0 up to the first END marker
        {{"TITLE=x", "##### END #####", "a|0|0"}, {"TITLE=x"}},
        // no END marker: to the end of the document
        {{"x", "##### PAGES #####", "a|0|0", "b|1|0"}, {"a|0|0", "b|1|0"}},
        // only the first PAGES marker counts; a later one is a page line
        {{"x", "##### PAGES #####", "a", "##### PAGES #####", "b", "##### END #####"},
         {"a", "##### PAGES #####", "b"}},
        // markers are whole lines, case and blanks included
        {{"x", "##### PAGES ##### ", "##### pages #####", "a"},
         {"x", "##### PAGES ##### ", "##### pages #####", "a"}},
        {{"x", "##### PAGES #####", "a", "##### END ##### ", "b"}, {"a", "##### END ##### ", "b"}},
        // an empty section and a marker on the last line
        {{"x", "##### PAGES #####", "##### END #####"}, {}},
        {{"x", "##### PAGES #####"}, {}},
        {{}, {}},
    };
    for (const auto& [lines, pages] : cases) {
        EXPECT_EQ(ExtractPageList(lines), pages) << ::testing::PrintToString(lines);
    }
}

class LoadTest : public ::testing::Test {
  protected:
    // A publication whose store holds the given files.
    std::string WritePublication(const std::vector<std::pair<std::string, std::string>>& files) {
        const std::filesystem::path reader = folder_ / "reader";
        std::ofstream(reader, std::ios::binary) << "stand-in reader program";
        std::vector<WriterEntry> entries;
        for (const auto& [storePath, bytes] : files) {
            const std::filesystem::path source =
                folder_ / ("file" + std::to_string(entries.size()));
            std::ofstream(source, std::ios::binary) << bytes;
            entries.push_back({storePath, source, bytes.size()});
        }
        const std::filesystem::path publication = folder_ / "publication";
        std::ofstream out(publication, std::ios::binary);
        WriteContainer(out, reader, "C:\\Book\\", PublicationSignature(kId), entries);
        return publication.string();
    }

    static constexpr std::string_view kId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    testing::ScratchDir scratch_{"folivra-settings"};
    const std::filesystem::path& folder_ = scratch_.Path();
};

TEST_F(LoadTest, ReadsTheEntryStoredUnderThePublicationId) {
    const std::string publication =
        WritePublication({{"index.htm", "<p>"},
                          {std::string(kId),
                           "TITLE=Caf\x80\r\nWEB=a\xB7"
                           "b\r\n##### PAGES #####\nindex.htm|0|0\r\n"}});
    SettingsDocument settings;
    settings.Load(publication, std::string(kId));
    EXPECT_EQ(settings.Lines(), (Lines{"TITLE=Caf\x80",
                                       "WEB=a\xB7"
                                       "b",
                                       "##### PAGES #####", "index.htm|0|0"}));
    EXPECT_EQ(ExtractPageList(settings.Lines()), Lines{"index.htm|0|0"});
    // Windows-1252 text comes out right at the boundary: the euro sign and the middle dot.
    EXPECT_EQ(AnsiToUtf8(settings.Value("TITLE")), "Caf\u20AC");
    EXPECT_EQ(AnsiToUtf8(settings.Value("WEB")), "a\u00B7b");
}

TEST_F(LoadTest, AMissingEntryGivesAnEmptyDocumentAndContainerErrorsPass) {
    SettingsDocument settings({"TITLE=old"});
    settings.Load(WritePublication({{"index.htm", "<p>"}}), std::string(kId));
    EXPECT_TRUE(settings.Lines().empty());

    const std::string missing = (folder_ / "missing").string();
    try {
        settings.Load(missing, std::string(kId));
        ADD_FAILURE() << "a missing executable loaded";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), missing + " could not be opened.");
    }
}

// A damaged document stops the start instead of reading as an empty one, which would drop its
// exit password; its undamaged twin loads.
TEST_F(LoadTest, ADamagedDocumentStopsTheStart) {
    const std::string text = "TITLE=Course\r\nEXITPASSWORD=secret\r\n";
    for (const bool damaged : {false, true}) {
        testing::RawContainer raw = testing::HashedContainerOf({{std::string(kId), text}});
        if (damaged) raw.flips = {{0, 8}};
        const std::filesystem::path publication = folder_ / (damaged ? "damaged" : "whole");
        testing::WriteBytes(publication, raw.Bytes());
        SettingsDocument settings;
        if (!damaged) {
            settings.Load(publication.string(), std::string(kId));
            EXPECT_EQ(settings.Value("EXITPASSWORD"), "secret");
            continue;
        }
        try {
            settings.Load(publication.string(), std::string(kId));
            ADD_FAILURE() << "a damaged settings document loaded";
        } catch (const DamagedEntry& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The publication's file " + LowerAscii(kId) + " is damaged at byte 0");
        }
    }
}

}  // namespace
}  // namespace folivra
