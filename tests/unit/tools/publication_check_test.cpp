/*
 * Tests the settings checker and the check and info commands that report its findings.
 * CheckSettings takes a SettingsDocument and a predicate that says whether a store path exists,
 * and returns findings whose severity, place and reason text the tests compare in order. The
 * checker cases build their documents from kGoodLines through Edited and answer store questions
 * with InGoodStore. The command cases capture standard output through RunCommand and look for
 * report lines and the closing error and warning counts. PublicationTest builds real containers in
 * a fresh temporary folder, so LoadSettingsSource reads the settings from a publication's own
 * store; other cases load a loose settings file checked against its folder.
 */
#include "publication_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "commands.h"
#include "error.h"
#include "settings_source.h"
#include "writer.h"

namespace folivra::pack {
namespace {

namespace fs = std::filesystem;

// A document that passes: every key that start-up converts, a skin, a banner, three pages.
const std::vector<std::string> kGoodLines = {
    "TITLE=Book",
    "STARTPAGE=Pages\\Start.htm",
    "INTERFACESIZE=800x600",
    "INTERFACEBORDER=1",
    "INTERFACESKIN=true",
    "INTERFACETHEME=c:\\skins\\blue.skn",
    "TOOLBARVISIBLE=true|true|true",
    "TOOLBARPLACEMENT=2",
    "TOOLBARSIZE=48x40",
    "TOOLBARCOLORBACK=clBtnFace",
    "TOOLBARCOLORTEXT=$00C08000",
    "BANNERSVISIBLE=true",
    "BANNERSCOLOR=12615680",
    "BANNERSSELECTED=banners/top.GIF",
    "BUTTON1=true|12|0|Back",
    "BUTTON2=true|14|1|Next",
    "BUTTON3=false|61|5|Text size",
    "BUTTON4=true|-1|14|Forward",
    "BUTTON5=false|0|0|",
    "BUTTON6=false|0|0|",
    "BUTTON7=false|0|0|",
    "BUTTON8=false|0|0|",
    "BUTTON9=false|0|0|",
    "BUTTON10=false|0|0|",
    "BUTTON11=false|0|0|",
    "BUTTON12=false|0|0|",
    "##### PAGES #####",
    "pages/start.htm|0|0",
    "PAGES\\Two.htm|2|0",
    "pages/one.htm|1|0",
    "##### END #####",
};

// Lower-cases ASCII letters and turns each backslash into a slash before the lookup, so
// "PAGES\\Two.htm" matches "pages/two.htm". Anything else must match exactly: "/pages/start.htm"
// and "pages/start.htm#top" are not found.
bool InGoodStore(const std::string& storePath) {
    // The ".xyz" and ".emf" banners are present so that those cases fail on their extension, not
    // on absence; "banners/top.EMF" folds to "banners/top.emf".
    static const std::set<std::string> kStore = {
        "pages/start.htm", "pages/one.htm",   "pages/two.htm",  "blue.skn",
        "banners/top.gif", "banners/top.xyz", "banners/top.emf"};
    std::string key = storePath;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\\') c = '/';
    }
    return kStore.count(key) != 0;
}

// The good document with lines replaced (a line "KEY=..." replaces the line of that key, "-KEY"
// removes it) or appended.
SettingsDocument Edited(const std::vector<std::string>& edits) {
    std::vector<std::string> lines = kGoodLines;
    for (const std::string& edit : edits) {
        const bool remove = edit.starts_with("-");
        // The key keeps its "=", so "BUTTON1=" cannot match the "BUTTON10=" line. "-BUTTON12"
        // gives "BUTTON12=". For an edit without "=", find returns npos, npos + 1 wraps to 0 and
        // the key comes out empty.
        const std::string key = remove ? edit.substr(1) + "=" : edit.substr(0, edit.find('=') + 1);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            // Matching is case-sensitive and by prefix, so "Title=Again", " title=Book" and
            // "VERSION = 1.0" find no line and are appended, which is how the duplicate-key and
            // blank-next-to-key cases are made.
            return !key.empty() && key != "=" && l.starts_with(key);
        });
        if (remove) {
            lines.erase(line);
        } else if (line != lines.end() && edit.find('=') != std::string::npos) {
            *line = edit;
        } else {
            lines.insert(lines.end() - 5, edit);  // before the page section
        }
    }
    return SettingsDocument(lines);
}

// Used only in failure messages, one formatted finding per line.
std::string Describe(const std::vector<CheckFinding>& findings) {
    std::string text;
    for (const CheckFinding& finding : findings) text += FormatFinding(finding) + "\n";
    return text;
}

// The predicate is passed as a callable, so no files are needed for the document-only cases.
TEST(CheckSettings, AGoodDocumentHasNoFindings) {
    const auto findings = CheckSettings(SettingsDocument(kGoodLines), InGoodStore);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// Each case must leave exactly one finding; its place must match exactly, while its reason only
// has to contain the given text.
TEST(CheckSettings, ReportsEachProblemWithItsKeyAndReason) {
    struct Case {
        std::vector<std::string> edits;
        Severity severity;
        std::string where;
        std::string reason;  // a part of the reason
    };
    // The BANNERSVISIBLE=false case shows that BANNERSCOLOR is still an error while banners are
    // hidden. "BUTTON2=true|14" has no third field, so the command is read as ''.
    const Case cases[] = {
        // keys that start-up converts
        {{"INTERFACESIZE=800X600"},
         Severity::Error,
         "INTERFACESIZE",
         "start-up stops with \"'800X600' is not a valid integer value\""},
        {{"-INTERFACESIZE"},
         Severity::Error,
         "INTERFACESIZE",
         "INTERFACESIZE is missing, so start-up stops with \"'' is not a valid integer value\""},
        {{"INTERFACESIZE=0x0"}, Severity::Warning, "INTERFACESIZE", "no area"},
        {{"INTERFACEBORDER=1 "}, Severity::Error, "INTERFACEBORDER", "'1 '"},
        {{"INTERFACEBORDER=3"}, Severity::Warning, "INTERFACEBORDER", "3 is not one of 0 to 2"},
        {{"TOOLBARCOLORBACK=blue"}, Severity::Error, "TOOLBARCOLORBACK", "'blue'"},
        {{"TOOLBARCOLORTEXT=clBtnFace "}, Severity::Error, "TOOLBARCOLORTEXT", "'clBtnFace '"},
        {{"-BANNERSCOLOR"}, Severity::Error, "BANNERSCOLOR", "BANNERSCOLOR is missing"},
        {{"BANNERSVISIBLE=false", "BANNERSCOLOR=none"}, Severity::Error, "BANNERSCOLOR", "'none'"},
        {{"TOOLBARPLACEMENT=$"}, Severity::Error, "TOOLBARPLACEMENT", "'$'"},
        {{"TOOLBARPLACEMENT=7"}, Severity::Warning, "TOOLBARPLACEMENT", "stays at the top"},
        {{"TOOLBARSIZE=48x"}, Severity::Error, "TOOLBARSIZE", "\"'' is not a valid integer"},
        // buttons: the command always, the icon while icons are shown
        {{"BUTTON2=true|14|next|Next"}, Severity::Error, "BUTTON2 field 3 (command)", "'next'"},
        {{"BUTTON2=true|14"}, Severity::Error, "BUTTON2 field 3 (command)", "''"},
        {{"BUTTON2=true|1.5|1|Next"}, Severity::Error, "BUTTON2 field 2 (icon)", "'1.5'"},
        {{"-BUTTON12"}, Severity::Error, "BUTTON12", "BUTTON12 is missing"},
        {{"BUTTON2=true|89|1|Next"},
         Severity::Warning,
         "BUTTON2 field 2 (icon)",
         "89 is not an icon"},
        {{"BUTTON2=true|14|8|Next"},
         Severity::Warning,
         "BUTTON2 field 3 (command)",
         "8 is not a command"},
        // the start page, the skin and the banner must be in the store
        {{"-STARTPAGE"}, Severity::Error, "STARTPAGE", "no start page"},
        {{"STARTPAGE=/pages/start.htm"}, Severity::Error, "STARTPAGE", "not in the store"},
        {{"STARTPAGE=pages/start.htm#top"}, Severity::Error, "STARTPAGE", "not in the store"},
        {{"INTERFACETHEME=dark.skn"},
         Severity::Warning,
         "INTERFACETHEME",
         "'dark.skn' is not at the root of the store"},
        {{"INTERFACETHEME=skins/blue.skn"}, Severity::Error, "INTERFACETHEME", "holds a \"/\""},
        {{"INTERFACETHEME=c:\\skins\\"}, Severity::Error, "INTERFACETHEME", "names no file"},
        {{"BANNERSSELECTED=top.gif"}, Severity::Error, "BANNERSSELECTED", "has no \"/\""},
        {{"BANNERSSELECTED=banners/gone.gif"},
         Severity::Error,
         "BANNERSSELECTED",
         "'banners/gone.gif' is not in the store"},
        {{"BANNERSSELECTED=banners/top.xyz"},
         Severity::Error,
         "BANNERSSELECTED",
         "the reader cannot show a picture with the extension '.xyz'"},
        {{"BANNERSSELECTED=banners/top.EMF"},
         Severity::Warning,
         "BANNERSSELECTED",
         "the reader cannot draw Windows metafiles ('.EMF')"},
        // lines the reader reads differently from what the author meant
        {{"TITLE=Book", "VERSION = 1.0"},
         Severity::Warning,
         "line 27",
         "'VERSION ' has a blank next to the key"},
        {{" title=Book"}, Severity::Warning, "line 27", "' title' has a blank next to the key"},
        {{"TOOLBARCOLOURBACK=clRed"},
         Severity::Warning,
         "line 27",
         "'TOOLBARCOLOURBACK' is not a key"},
        {{"Title=Again"},
         Severity::Warning,
         "line 27",
         "TITLE is set again; the reader uses the first one, on line 1"},
        {{"TITLE="}, Severity::Warning, "TITLE", "no title"},
    };
    // ASSERT_EQ ends the whole test at the first case with the wrong number of findings; the first
    // edit names the case.
    for (const Case& c : cases) {
        const auto findings = CheckSettings(Edited(c.edits), InGoodStore);
        ASSERT_EQ(findings.size(), 1u) << c.edits[0] << "\n" << Describe(findings);
        EXPECT_EQ(findings[0].severity, c.severity) << c.edits[0];
        EXPECT_EQ(findings[0].where, c.where) << c.edits[0];
        EXPECT_NE(findings[0].reason.find(c.reason), std::string::npos) << c.edits[0] << "\n"
                                                                        << findings[0].reason;
    }
}

// With the middle TOOLBARVISIBLE field false the icon fields are not converted, and the good
// document gains no finding.
TEST(CheckSettings, HiddenIconsAreNotConverted) {
    const SettingsDocument settings = Edited({"TOOLBARVISIBLE=true|false|true"});
    EXPECT_TRUE(CheckSettings(settings, InGoodStore).empty());
}

// Each case replaces the three page lines. Its findings come in the listed order: per-line
// findings first, then the page-list finding.
TEST(CheckSettings, ChecksThePageSection) {
    struct Case {
        std::vector<std::string> pages;                             // the lines between the markers
        std::vector<std::pair<std::string, std::string>> findings;  // where, part of the reason
    };
    const Case cases[] = {
        {{"pages/start.htm|0|0", "Pages\\One.htm|one|0"},
         {{"line 29", "'one' is not a valid"}, {"page list", "numbered 1:"}}},
        {{"pages/start.htm|0|0", "pages/one.htm"},
         {{"line 29", "'' is not a valid"}, {"page list", "numbered 1:"}}},
        {{"pages/start.htm|0|0", ""},
         {{"line 29", "names no page"}, {"line 29", "'' is not a valid"}, {"page list", "1:"}}},
        {{"pages/start.htm|0|0", "pages/gone.htm|1|0"},
         {{"line 29", "'pages/gone.htm' is not in the store"}}},
        {{"pages/start.htm|1|0", "pages/one.htm|2|0"},
         {{"line 29", "page number 2 is outside 0 to 1"}, {"page list", "numbered 0:"}}},
        {{"pages/start.htm|0|0", "pages/one.htm|0|0"},
         {{"line 29", "page number 0 is already used on line 28"}, {"page list", "numbered 1:"}}},
        {{}, {{"line 27", "the page list is empty"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines(kGoodLines.begin(), kGoodLines.end() - 4);
        lines.insert(lines.end(), c.pages.begin(), c.pages.end());
        lines.push_back("##### END #####");
        const auto findings = CheckSettings(SettingsDocument(lines), InGoodStore);
        ASSERT_EQ(findings.size(), c.findings.size()) << Describe(findings);
        // Findings are compared by position, so the checker's order is part of what is tested.
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].where, c.findings[i].first) << Describe(findings);
            EXPECT_NE(findings[i].reason.find(c.findings[i].second), std::string::npos)
                << Describe(findings);
        }
    }
}

TEST(CheckSettings, WarnsWhenThePageListIsNotASection) {
    // No PAGES marker after the first line: every line up to END counts as a page, so the page
    // lines themselves are not checked one by one.
    std::vector<std::string> lines = kGoodLines;
    lines.erase(lines.end() - 5);
    auto findings = CheckSettings(SettingsDocument(lines), InGoodStore);
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].where, "line 1");
    EXPECT_NE(findings[0].reason.find("no \"##### PAGES #####\" line"), std::string::npos);

    // A marker at the very top still gives exactly one finding, with a different reason from the
    // missing-marker case.
    lines.insert(lines.begin(), "##### PAGES #####");
    findings = CheckSettings(SettingsDocument(lines), InGoodStore);
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_NE(findings[0].reason.find("marker on the first line is never seen"), std::string::npos);
}

// Runs a command and returns its exit status and standard output.
std::pair<int, std::string> RunCommand(int (*command)(const std::vector<std::string>&),
                                       const std::vector<std::string>& args) {
    // Swaps std::cout's buffer for the string stream's, so everything the command prints lands in
    // out. The original buffer is put back before the text is returned.
    std::ostringstream out;
    std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
    const int status = command(args);
    std::cout.rdbuf(saved);
    return {status, out.str()};
}

// Root of the source tree, from which the broken fixture and the sample publication are found.
const fs::path kRoot = FOLIVRA_SOURCE_DIR;

// Expected findings in the checker's order: line-level warnings first, then the keys, then the
// page lines, and last the page list. The ten S::Error entries and thirteen S::Warning entries
// give the "10 errors, 13 warnings" summary below.
TEST(CheckCommand, ReportsEveryProblemOfTheBrokenFixture) {
    const fs::path fixture = kRoot / "tests/fixtures/broken/settings";
    const SettingsSource source = LoadSettingsSource(fixture.string());
    const auto findings = CheckSettings(source.settings, source.inStore);
    using S = Severity;
    const std::vector<std::tuple<S, std::string, std::string>> expected = {
        {S::Warning, "line 1", "'TITLE ' has a blank next to the key"},
        {S::Warning, "line 28", "VERSION is set again; the reader uses the first one, on line 2"},
        {S::Warning, "line 29", "'TOOLBARCOLOURBACK' is not a key the reader knows"},
        {S::Warning, "TITLE", "no title"},
        {S::Error, "INTERFACESIZE", "'800X600' is not a valid integer value"},
        {S::Error, "INTERFACEBORDER", "'one' is not a valid integer value"},
        {S::Error, "TOOLBARCOLORBACK", "'blue' is not a valid integer value"},
        {S::Warning, "TOOLBARPLACEMENT", "7 is not one of 0 to 3"},
        {S::Warning, "BUTTON1 field 2 (icon)", "99 is not an icon"},
        {S::Error, "TOOLBARSIZE", "'' is not a valid integer value"},
        {S::Error, "BUTTON2 field 2 (icon)", "'x' is not a valid integer value"},
        {S::Error, "BUTTON3 field 3 (command)", "'eight' is not a valid integer value"},
        {S::Warning, "BUTTON4 field 3 (command)", "8 is not a command"},
        {S::Error, "STARTPAGE", "'Start.htm' is not in the store"},
        {S::Warning, "INTERFACETHEME", "'dark.skn' is not at the root of the store"},
        {S::Error, "BANNERSSELECTED", "'banner.png' has no \"/\""},
        {S::Warning, "line 33", "'missing.htm' is not in the store"},
        {S::Warning, "line 33", "page number 2 is already used on line 32"},
        {S::Warning, "line 34", "'empty.htm' is not in the store"},
        {S::Error, "line 34", "'three' is not a valid integer value"},
        {S::Warning, "line 35", "names no page"},
        {S::Error, "line 35", "'' is not a valid integer value"},
        {S::Warning, "page list", "no page is numbered 1, 3, 4"},
    };
    ASSERT_EQ(findings.size(), expected.size()) << Describe(findings);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [severity, where, reason] = expected[i];
        EXPECT_EQ(findings[i].severity, severity) << FormatFinding(findings[i]);
        EXPECT_EQ(findings[i].where, where) << FormatFinding(findings[i]);
        EXPECT_NE(findings[i].reason.find(reason), std::string::npos) << FormatFinding(findings[i]);
    }

    // An exit status of 1 follows from the errors in the fixture; the warnings alone would not set
    // it, as the publication case shows.
    const auto [status, output] = RunCommand(CommandCheck, {fixture.string()});
    EXPECT_EQ(status, 1);
    // The printed line has the form "error: <where>: <reason>", and the full reason wraps the
    // conversion message in "start-up stops with".
    EXPECT_NE(output.find("error: INTERFACESIZE: start-up stops with \"'800X600' is not a valid "
                          "integer value\"\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("10 errors, 13 warnings\n"), std::string::npos) << output;
}

// With no findings the whole output is the single line "no problems found".
TEST(CheckCommand, TheSamplePublicationPasses) {
    const auto [status, output] = RunCommand(CommandCheck, {(kRoot / "samples/guide").string()});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "no problems found\n");
}

// Each test gets its own folder from mkdtemp, removed with everything in it by TearDown.
class PublicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the trailing X's inside the buffer, which is why pattern.data() is
        // passed and then read back.
        std::string pattern = (fs::temp_directory_path() / "folivra-check-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Creates any missing parent folders and writes the bytes in binary mode, so "\r\n" line ends
    // are kept as given.
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path file = folder_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // A publication of the given store files, the settings document under kId among them.
    std::string Publication(const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<WriterEntry> entries;
        for (const auto& [storePath, bytes] : files) {
            // Input files are named by their index, so store paths with slashes, backslashes or
            // mixed case never have to exist on disk.
            const fs::path file = Write("in/" + std::to_string(entries.size()), bytes);
            entries.push_back({storePath, file, bytes.size()});
        }
        const fs::path publication = folder_ / "publication";
        std::ofstream out(publication, std::ios::binary);
        // The settings entry is found later by kId, the same id that PublicationSignature receives
        // here.
        WriteContainer(out, Write("reader", "stand-in reader"), "D:\\Books\\One\\",
                       PublicationSignature(kId), entries);
        return publication.string();
    }

    static constexpr const char* kId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    fs::path folder_;
};

// Joins the good lines with CRLF ends, to be stored or written as a settings document.
std::string GoodText() {
    std::string text;
    for (const std::string& line : kGoodLines) text += line + "\r\n";
    return text;
}

TEST_F(PublicationTest, ChecksAPublicationAgainstItsOwnStore) {
    const std::string publication =
        Publication({{kId, GoodText()},
                     {"Pages/Start.htm", "<p>"},
                     {"pages/one.htm", "<p>"},
                     {"pages/two.htm", ""},  // size 0: the reader finds nothing
                     {"blue.skn", "skin"},
                     {"banners/top.gif", "GIF89a"}});
    // Store lookups fold case and backslashes: "Pages/Start.htm" was stored, yet
    // "PAGES\\START.HTM" is found. The empty "pages/two.htm" and the leading-slash
    // "/pages/one.htm" are not.
    const SettingsSource source = LoadSettingsSource(publication);
    EXPECT_EQ(source.id, kId);
    EXPECT_TRUE(source.inStore("PAGES\\START.HTM"));
    EXPECT_FALSE(source.inStore("pages/two.htm"));
    EXPECT_FALSE(source.inStore("/pages/one.htm"));
    const auto findings = CheckSettings(source.settings, source.inStore);
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].where, "line 29");

    // Made by another writer, it has neither a search index nor a block hash list: warnings too.
    const auto [status, output] = RunCommand(CommandCheck, {publication});
    EXPECT_EQ(status, 0);  // warnings only
    EXPECT_NE(output.find("warning: search: The publication has no search index"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("warning: block hashes: this publication has no block hash list, so "
                          "neither verify nor the reader can tell damaged bytes from sound ones"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("0 errors, 3 warnings\n"), std::string::npos) << output;
}

TEST_F(PublicationTest, APublicationWithoutSettingsIsAnError) {
    // The store holds only "index.htm", nothing under kId, so the command reports an error and
    // exits with 1.
    const std::string publication = Publication({{"index.htm", "<p>"}});
    const auto [status, output] = RunCommand(CommandCheck, {publication});
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("error: publication: no settings document is stored under the "
                          "publication id " +
                          std::string(kId)),
              std::string::npos)
        << output;
}

// Hidden files are not packed, so they do not count; a pipe is passed over, not refused.
TEST_F(PublicationTest, ASettingsFileIsCheckedAgainstItsFolder) {
    Write("book/folivra.settings", GoodText());
    Write("book/pages/start.htm", "<p>");
    Write("book/pages/one.htm", "<p>");
    Write("book/pages/two.htm", "<p>");
    Write("book/blue.skn", "skin");
    // The banner sits only under the hidden ".cache" folder, so BANNERSSELECTED finds no
    // "banners/top.GIF" and gives the one error.
    Write("book/.cache/banners/top.GIF", "GIF89a");
    // The named pipe beside the settings file has to be passed over; reading it would block the
    // check.
    ASSERT_EQ(mkfifo((folder_ / "book/pipe").c_str(), 0600), 0);
    const auto [status, output] =
        RunCommand(CommandCheck, {(folder_ / "book/folivra.settings").string()});
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("error: BANNERSSELECTED: 'banners/top.GIF' is not in the store"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("1 error, 0 warnings\n"), std::string::npos) << output;
}

// Settings files are UTF-8 text, with or without a byte order mark; anything else that is not
// a publication is named as such, and its folder is not looked at.
TEST_F(PublicationTest, OnlyUtf8TextIsASettingsFile) {
    std::string truncated;
    {
        std::ifstream in(Publication({{kId, GoodText()}}), std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), {});
        // Cutting the last 100 bytes leaves a file in which no trailer is found, and its bytes are
        // not taken as settings text either.
        truncated.resize(truncated.size() - 100);
    }
    struct Case {
        std::string bytes;
        bool settings;  // else: neither a publication nor a settings file
    };
    // The first two cases are the same UTF-8 text, without and with a byte order mark; every other
    // case must fail with the same message naming the file.
    const Case cases[] = {
        {"TITLE=Caf\xC3\xA9\r\n", true},
        {"\xEF\xBB\xBFTITLE=Caf\xC3\xA9\r\n", true},
        {"TITLE=Caf\xE9\r\n", false},       // Windows-1252, not UTF-8
        {"TITLE=\xED\xA0\x80\r\n", false},  // a UTF-16 surrogate
        {"#!/bin/sh\nexit 0\n", false},
        {std::string("TITLE=x\0\r\n", 10), false},
        {truncated, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path file = Write("case" + std::to_string(n++) + "/file", c.bytes);
        SCOPED_TRACE(file.string());
        try {
            const SettingsSource source = LoadSettingsSource(file.string());
            EXPECT_TRUE(c.settings);
            // For both accepted cases the title comes back with the single byte 0xE9 where the
            // file held the two-byte UTF-8 sequence.
            EXPECT_EQ(source.settings.Value("TITLE"), "Caf\xE9");
        } catch (const Error& error) {
            EXPECT_FALSE(c.settings) << error.what();
            EXPECT_EQ(std::string(error.what()),
                      file.string() + " is neither a publication (no trailer found) nor a " +
                          "settings file");
        }
    }
}

TEST_F(PublicationTest, InfoShowsIdentityAndWindowSettings) {
    // The stored title holds byte 0x80, and the output is expected to show it as U+20AC.
    // TOOLBARSIZE "4Ox40" has a letter O, and there is no BANNERSVISIBLE key.
    const std::string publication = Publication(
        {{kId,
          "TITLE=Caf\x80\r\nVERSION=2.1\r\nSTARTPAGE=index.htm\r\nINTERFACESIZE=800x600\r\n"
          "INTERFACEBORDER=0\r\nINTERFACEBUTTONS=true|false|true\r\nONSTARTONTOP=TRUE\r\n"
          "INTERFACESKIN=true\r\nINTERFACETHEME=skins\\blue.skn\r\n"
          "TOOLBARVISIBLE=true|false|true\r\nTOOLBARPLACEMENT=3\r\nTOOLBARSIZE=4Ox40\r\n"
          "##### PAGES #####\r\na|0|0\r\nb|1|0\r\n##### END #####\r\n"}});
    const auto [status, output] = RunCommand(CommandInfo, {publication});
    EXPECT_EQ(status, 0);
    // Each expected line is searched for on its own, so their order in the output is not checked.
    for (const std::string line : {
             "Publication id:    0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\n",
             "Title:             Caf\u20AC\n",
             "Version:           2.1\n",
             "Start page:        index.htm\n",
             "Pages:             2\n",
             "Window size:       800 x 600\n",
             "Border:            0 (none)\n",
             "Window buttons:    close, minimise\n",
             "Maximised:         no\n",
             "On top:            yes\n",
             "Skin:              blue.skn\n",
             "Toolbar:           shown\n",
             "Buttons show:      captions\n",
             "Toolbar placement: 3 (right)\n",
             "Button size:       '4Ox40' (not valid: start-up stops here)\n",
             "Banner:            hidden\n",
         }) {
        // Among the values, "Pages: 2" comes from the two page lines, and the invalid button size
        // is shown with a note rather than stopping the command.
        EXPECT_NE(output.find(line), std::string::npos) << line << output;
    }
}

}  // namespace
}  // namespace folivra::pack
