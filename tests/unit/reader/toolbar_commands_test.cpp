/*
 * Tests the toolbar's command codes, each delivered as button 7's tag: moving by page-list
 * numbers, browser and window commands, the text-size cycle and its stored value, and the
 * information box. CommandTest's Start assembles the settings document, optionally stores a last
 * page to resume at, and creates the controller. It keeps the start-up log apart and then clears
 * the log, so each case compares only the calls its own click made. Page, zoom and information
 * cases are parameterized tables whose names become the test names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_list.h"
#include "reader_controller.h"
#include "reader_fixture.h"
#include "registry.h"

namespace folivra::testing {
namespace {

const std::string kWindow =
    "TITLE=Course\r\nVERSION=1.0\r\nINTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n"
    "STARTPAGE=Index.htm\r\n";

class CommandTest : public ReaderTest {
  protected:
    // Starts a publication with these settings and page list lines; resumeAt, when given, is
    // the stored last page, so start-up takes its number from the list.
    void Start(const std::string& settings, const std::vector<std::string>& pages = {},
               const char* resumeAt = nullptr) {
        // The case's settings come before kWindow, so a key given in both takes the case's value;
        // the empty TITLE and VERSION test relies on this.
        std::string document = settings + kWindow + HiddenToolbarSettings();
        // Page lines go between these two marker lines, one per line, and an empty list still
        // writes both markers.
        document += "##### PAGES #####\r\n";
        for (const std::string& page : pages) document += page + "\r\n";
        document += "##### END #####\r\n";
        if (resumeAt != nullptr) {
            document = "ONSTARTLASTPAGE=true\r\n" + document;
            Publish(document);
            // The last page is written after publishing and before Create, under the same
            // publication's key, so that start-up can read it.
            RegWriteString(PublicationKey(kPublicationId), "LastPage", resumeAt,
                           RegistryHive::LocalMachine);
        } else {
            Publish(document);
        }
        controller_.Create();
        // Start-up must end in a navigation. Because this ASSERT sits inside a helper, a failure
        // ends only Start, and the test body goes on.
        ASSERT_EQ(fake_.log.back().rfind("Navigate", 0), 0u) << fake_.log.back();
        startLog_ = fake_.log;
        fake_.log.clear();
    }

    // A click on button 7 carrying the command code.
    void Click(std::int32_t code) {
        // Slot 6 is button 7's tag, since slots count from 0.
        fake_.toolbar.tags[6] = code;
        controller_.OnButtonClick(7);
    }

    // The zoom calls of start-up and of the commands since, in order.
    CallLog ZoomCalls(const CallLog& log) const {
        CallLog zooms;
        for (const std::string& call : log) {
            // Keeps both the range queries and the zoom settings, so a case can see whether a
            // stored value got as far as the range check.
            if (call.rfind("SetZoom", 0) == 0 || call == "ZoomRange") zooms.push_back(call);
        }
        return zooms;
    }
    std::string StoredTextSize() const {
        return RegReadString(PublicationKey(kPublicationId), "TextSize",
                             RegistryHive::LocalMachine);
    }

    ReaderController controller_{fake_.Platform(), content_};
    CallLog startLog_;
};

struct PageCase {
    const char* name;
    std::vector<std::string> pages;
    const char* resumeAt;  // null: the start page, number 0
    std::int32_t code;
    const char* navigation;  // null: nothing happens
    std::int32_t number;
    const char* path;
};

class PageCommandTest : public CommandTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageCommandTest, MovesByTheNumbersOfThePageList) {
    const PageCase& c = GetParam();
    Start("", c.pages, c.resumeAt);
    const std::string pathBefore = controller_.CurrentPagePath();
    // A click that does nothing must leave this flag as it was, while any navigation clears it.
    const bool flashBefore = controller_.FlashHandled();
    Click(c.code);
    if (c.navigation == nullptr) {
        EXPECT_EQ(fake_.log, CallLog{});
        EXPECT_EQ(controller_.CurrentPagePath(), pathBefore);
        EXPECT_EQ(controller_.FlashHandled(), flashBefore);
    } else {
        EXPECT_EQ(fake_.log, CallLog{std::string("Navigate ") + c.navigation});
        EXPECT_EQ(controller_.CurrentPagePath(), c.path);
        EXPECT_FALSE(controller_.FlashHandled());
    }
    EXPECT_EQ(controller_.CurrentPageNumber(), c.number);
}

// Each line has the form path|number|. Pages are requested in lower case with forward slashes, so
// Pages\One.htm becomes Folivra:pages/one.htm.
const std::vector<std::string> kFromZero = {"Index.htm|0|", "Pages\\One.htm|1|", "two.htm|2|"};
const std::vector<std::string> kFromOne = {"a.htm|1|", "b.htm|2|", "c.htm|3|"};
// The numbers 0, 2 and 4 leave gaps, so previous from 4 looks for 3 and finds none.
const std::vector<std::string> kGap = {"a.htm|0|", "b.htm|2|", "c.htm|4|"};

// Codes: 1 is next, 0 is previous, 2 is the start page and 3 is the current page again. With
// kFromZero resumed at two.htm the number is 2, so next finds no 3 and nothing happens.
INSTANTIATE_TEST_SUITE_P(
    Commands, PageCommandTest,
    ::testing::Values(
        PageCase{"NextFromZero", kFromZero, nullptr, 1, "Folivra:pages/one.htm", 1,
                 "pages/one.htm"},
        PageCase{"PreviousAtZeroDoesNothing", kFromZero, nullptr, 0, nullptr, 0, ""},
        PageCase{"NextAtLastDoesNothing", kFromZero, "two.htm", 1, nullptr, 2, ""},
        PageCase{"PreviousFromLast", kFromZero, "two.htm", 0, "Folivra:pages/one.htm", 1,
                 "pages/one.htm"},
        PageCase{"FromOneNextMoves", kFromOne, "a.htm", 1, "Folivra:b.htm", 2, "b.htm"},
        // 2 is the number of lines minus 1.
        PageCase{"FromTwoNextDoesNothing", kFromOne, "b.htm", 1, nullptr, 2, ""},
        PageCase{"FromOnePreviousFindsNoZero", kFromOne, "a.htm", 0, nullptr, 1, ""},
        PageCase{"PreviousDoesNotSkipAGap", kGap, "c.htm", 0, nullptr, 4, ""},
        PageCase{"EmptyListNextDoesNothing", {}, nullptr, 1, nullptr, 0, ""},
        // The start page is requested through its page path; the path is kept as written.
        PageCase{"StartPage", kFromZero, "two.htm", 2, "Folivra:index.htm", 0, "Index.htm"},
        PageCase{"CurrentPageAgain", kFromZero, "Pages\\One.htm", 3, "Folivra:pages/one.htm", 1,
                 "pages/one.htm"}),
    [](const auto& info) { return info.param.name; });

// Looking for the next number meets 'one' before it reaches 1, shows the conversion error, and
// leaves page 0 and its path.
TEST_F(CommandTest, PageNumberThatIsNotAnIntegerStopsTheScanAndChangesNothing) {
    Start("", {"a.htm|0|", "b.htm|one|", "c.htm|1|"});
    Click(1);
    EXPECT_EQ(fake_.log,
              CallLog{"MessageBox [Course 1.0] Error ['one' is not a valid integer value.]"});
    EXPECT_EQ(controller_.CurrentPageNumber(), 0);
    EXPECT_EQ(controller_.CurrentPagePath(), "Index.htm");
}

TEST_F(CommandTest, CodesOutsideTheTableDoNothing) {
    Start("", kFromZero);
    // 8 falls between codes used in these tests and 18 lies past them, while the negative and
    // extreme values test the edges.
    for (const std::int32_t code : {8, -1, 18, 1000, INT32_MIN}) {
        Click(code);
        EXPECT_EQ(fake_.log, CallLog{}) << code;
    }
}

TEST_F(CommandTest, BrowserAndWindowCommands) {
    Start("", kFromZero);
    // A document is present so that the printing and find commands act.
    fake_.browser.hasDocument = true;
    const struct {
        std::int32_t code;
        CallLog expected;
    } cases[] = {
        {4, {"Print"}},    {12, {"Print with dialog"}},   {6, {"Stop"}},
        {7, {"ShowFind"}}, {10, {"MinimizeApplication"}}, {11, {"Close"}},
        {13, {"GoBack"}},  {14, {"GoForward"}},
    };
    for (const auto& c : cases) {
        fake_.log.clear();
        Click(c.code);
        EXPECT_EQ(fake_.log, c.expected) << c.code;
    }
    EXPECT_EQ(controller_.CurrentPageNumber(), 0);
}

TEST_F(CommandTest, BackAndForwardWithoutAPageShowTheUnspecifiedError) {
    Start("", kFromZero);
    // The commands are still sent; each refusal then shows the generic error box, and the page
    // stays.
    fake_.browser.canGoBack = false;
    fake_.browser.canGoForward = false;
    Click(13);
    Click(14);
    EXPECT_EQ(fake_.log,
              (CallLog{"GoBack", "MessageBox [Course 1.0] Error [Unspecified error.]", "GoForward",
                       "MessageBox [Course 1.0] Error [Unspecified error.]"}));
    EXPECT_EQ(controller_.CurrentPagePath(), "Index.htm");
}

TEST_F(CommandTest, DocumentCommandsFailSilently) {
    Start("", kFromZero);
    // Without a document these codes log nothing, not even a zoom range query.
    for (const std::int32_t code : {4, 5, 7, 12}) Click(code);
    EXPECT_EQ(fake_.log, CallLog{}) << "no document: nothing happens";

    fake_.browser.hasDocument = true;
    fake_.browser.failDocumentCommands = true;
    for (const std::int32_t code : {4, 5, 12}) Click(code);
    // With the browser refusing, code 5 still asks for the range and tries level 1.
    EXPECT_EQ(fake_.log, (CallLog{"Print", "ZoomRange", "SetZoom 1", "Print with dialog"}));
    EXPECT_EQ(controller_.TextSizeLevel(), 0) << "a refused zoom keeps the level";
}

TEST_F(CommandTest, TextSizeStepsThroughTheRangeAndNeverChoosesTheSmallest) {
    Start("", kFromZero);
    fake_.browser.hasDocument = true;
    // Nine clicks give 1 to 4 twice and then 1, so level 0 is not chosen again and the level ends
    // at 1.
    for (int click = 0; click < 9; ++click) Click(5);
    CallLog zooms;
    for (const std::string& call : fake_.log) {
        if (call.rfind("SetZoom", 0) == 0) zooms.push_back(call.substr(8));
    }
    EXPECT_EQ(zooms, (CallLog{"1", "2", "3", "4", "1", "2", "3", "4", "1"}));
    EXPECT_EQ(controller_.TextSizeLevel(), 1);
}

TEST_F(CommandTest, TextSizeIsLimitedToTheBrowsersRange) {
    Start("", kFromZero);
    fake_.browser.hasDocument = true;
    fake_.browser.zoomRange = {3, 5};
    Click(5);  // level 0 + 1 is below the range
    Click(5);
    // With the range 3 to 5, the level advances 0, 1, 2 while each zoom sent is raised to 3.
    EXPECT_EQ(CallLog(fake_.log.begin(), fake_.log.end()),
              (CallLog{"ZoomRange", "SetZoom 3", "ZoomRange", "SetZoom 3"}));
    EXPECT_EQ(controller_.TextSizeLevel(), 2);
}

TEST_F(CommandTest, TextSizeChosenIsStoredAtOnceAndOnlyWhenTheBrowserTakesIt) {
    Start("", kFromZero);
    EXPECT_EQ(ZoomCalls(startLog_), CallLog{}) << "nothing stored: the browser's own size";
    Click(5);
    EXPECT_EQ(StoredTextSize(), "") << "no document, no size chosen";
    fake_.browser.hasDocument = true;
    // Each zoom the browser accepts is written at once, following the 1 to 4 cycle.
    for (const char* stored : {"1", "2", "3", "4", "1"}) {
        Click(5);
        EXPECT_EQ(StoredTextSize(), stored);
    }
    fake_.browser.failDocumentCommands = true;
    Click(5);
    EXPECT_EQ(StoredTextSize(), "1") << "a refused zoom is not stored";
}

// One stored TextSize, with the range the browser reports, the start-up zoom calls expected, the
// level the controller takes, and the zoom the next click sends.
struct RestoreCase {
    const char* name;
    const char* stored;
    BrowserZoomRange range;
    std::vector<std::string> startZooms;  // the zoom calls of start-up
    std::int32_t level;
    const char* nextZoom;  // the next click's zoom
};

class TextSizeRestoreTest : public CommandTest,
                            public ::testing::WithParamInterface<RestoreCase> {};

// The next click continues the cycle where the stored size left it; a value that is not an
// integer in the browser's range is ignored and the cycle starts from the beginning.
TEST_P(TextSizeRestoreTest, StartsWithTheStoredSizeAndContinuesTheCycle) {
    const RestoreCase& c = GetParam();
    // The range is set before Start, so start-up checks the stored value against it.
    fake_.browser.zoomRange = c.range;
    RegWriteString(PublicationKey(kPublicationId), "TextSize", c.stored,
                   RegistryHive::LocalMachine);
    Start("", kFromZero);
    EXPECT_EQ(ZoomCalls(startLog_), c.startZooms);
    EXPECT_EQ(controller_.TextSizeLevel(), c.level);
    fake_.browser.hasDocument = true;
    Click(5);
    EXPECT_EQ(ZoomCalls(fake_.log), (CallLog{"ZoomRange", std::string("SetZoom ") + c.nextZoom}));
}

// Largest: a stored 4 starts at zoom 4 but at level 0, so the next click wraps to 1. A value
// outside the range is checked against ZoomRange and dropped. A value that is not an integer, is
// too large or is empty is dropped before any range query.
INSTANTIATE_TEST_SUITE_P(
    Stored, TextSizeRestoreTest,
    ::testing::Values(RestoreCase{"Middle", "2", {0, 4}, {"ZoomRange", "SetZoom 2"}, 2, "3"},
                      RestoreCase{"Largest", "4", {0, 4}, {"ZoomRange", "SetZoom 4"}, 0, "1"},
                      RestoreCase{"Smallest", "0", {0, 4}, {"ZoomRange", "SetZoom 0"}, 0, "1"},
                      RestoreCase{"Blanks", " 3", {0, 4}, {"ZoomRange", "SetZoom 3"}, 3, "4"},
                      RestoreCase{"AboveTheRange", "5", {0, 4}, {"ZoomRange"}, 0, "1"},
                      RestoreCase{"BelowTheRange", "-1", {0, 4}, {"ZoomRange"}, 0, "1"},
                      RestoreCase{"BelowAnotherRange", "2", {3, 5}, {"ZoomRange"}, 0, "3"},
                      RestoreCase{"NotAnInteger", "large", {0, 4}, {}, 0, "1"},
                      RestoreCase{"TooLarge", "99999999999", {0, 4}, {}, 0, "1"},
                      RestoreCase{"Empty", "", {0, 4}, {}, 0, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, TextSizeStoredIsTheStartingPublicationsOwn) {
    // Only this other publication has a stored size, so the publication being started must not
    // apply it.
    RegWriteString(PublicationKey("11111111-2222-3333-4444-555555555555"), "TextSize", "3",
                   RegistryHive::LocalMachine);
    Start("", kFromZero);
    EXPECT_EQ(ZoomCalls(startLog_), CallLog{});
}

constexpr const char* kAbout =
    "TITLE=Course\r\nVERSION=1.0\r\nDESCRIPTION=A course\r\nWEB=www.example.com\r\n"
    "AUTHOR=Ana\r\nEMAIL=ana@example.com\r\n";
// The first line is TITLE and VERSION joined by a space, and an empty line separates WEB from
// AUTHOR.
constexpr const char* kAboutText =
    "Course 1.0\r\nA course\r\nwww.example.com\r\n\r\nAna\r\nana@example.com\r\n";

struct InformationCase {
    const char* name;
    const char* settings;
    const char* title;
    const char* text;
};

class InformationTest : public CommandTest,
                        public ::testing::WithParamInterface<InformationCase> {};

TEST_P(InformationTest, ShowsThePublicationsInformation) {
    const InformationCase& c = GetParam();
    Start(std::string(c.settings) + kAbout);
    Click(9);
    EXPECT_EQ(fake_.log,
              CallLog{std::string("MessageBox [") + c.title + "] Information [" + c.text + "]"});
}

// Custom lines appear only when CUSTOMINFORMATIONSHOW is true in any letter case, after an extra
// empty line. Call us|Mon to Fri gives two lines, Call us alone gives none, and Call us| gives
// one. The box title is TITLE alone.
INSTANTIATE_TEST_SUITE_P(
    Commands, InformationTest,
    ::testing::Values(
        InformationCase{"CustomOff", "CUSTOMINFORMATION=Call us|Mon to Fri\r\n", "Course",
                        kAboutText},
        InformationCase{"CustomLines",
                        "CUSTOMINFORMATIONSHOW=true\r\nCUSTOMINFORMATION=Call us|Mon to Fri\r\n",
                        "Course",
                        "Course 1.0\r\nA course\r\nwww.example.com\r\n\r\nAna\r\n"
                        "ana@example.com\r\n\r\nCall us\r\nMon to Fri\r\n"},
        InformationCase{"OneLineWithoutBarIsNotShown",
                        "CUSTOMINFORMATIONSHOW=TRUE\r\nCUSTOMINFORMATION=Call us\r\n", "Course",
                        "Course 1.0\r\nA course\r\nwww.example.com\r\n\r\nAna\r\n"
                        "ana@example.com\r\n\r\n"},
        InformationCase{"OneLineWithTrailingBar",
                        "CUSTOMINFORMATIONSHOW=true\r\nCUSTOMINFORMATION=Call us|\r\n", "Course",
                        "Course 1.0\r\nA course\r\nwww.example.com\r\n\r\nAna\r\n"
                        "ana@example.com\r\n\r\nCall us\r\n"}),
    [](const auto& info) { return info.param.name; });

// Every information key missing; TITLE and VERSION too, so they are given empty first.
TEST_F(CommandTest, InformationWithEveryKeyMissing) {
    Start("TITLE=\r\nVERSION=\r\n");
    Click(9);
    // With both values empty, the first line is the joining space alone, followed by empty lines
    // for the description, the web address, the separator, the author and the email.
    EXPECT_EQ(fake_.log, CallLog{"MessageBox [] Information [ \r\n\r\n\r\n\r\n\r\n\r\n]"});
}

}  // namespace
}  // namespace folivra::testing
