/*
 * Tests ReaderController's start-up (Create), Show and ShowError against the fake platform, and
 * the free function DefaultApplicationTitle. One test checks the whole ordered call log of a full
 * start; parameterised suites run tables of failing steps, window settings, captions, start pages
 * and first-show cases through one test body each. Expected logs are built by joining shared
 * prefixes with Then, and Expand fills their {exe} and {temp} placeholders before comparing with
 * fake_.log. Each case publishes a store through the fixture, builds a controller over fake_ and
 * content_, and calls Create. StoredValue reads what was saved under the publication's key, and
 * StrayFiles confirms no written file remains.
 */
#include "reader_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "content_scheme.h"
#include "environment.h"
#include "message_text.h"
#include "page_list.h"
#include "reader_fixture.h"
#include "registry.h"
#include "trailer.h"

namespace folivra::testing {
namespace {

// What every start-up needs to get through the window settings.
const std::string kTitled =
    "TITLE=Course\r\nVERSION=1.0\r\nINTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n"
    "STARTPAGE=index.htm\r\n" +
    HiddenToolbarSettings();
// Every start-up that gets past opening the program makes this call second, right after the scheme
// install and before the settings document is read.
const std::string kFooter =
    "SetPrintFooter Publication made with Folivra 3.0 \xB7 https://folivra.org";

// Replaces {exe} and {temp} in an expected log line.
std::string Expand(std::string line, const std::string& exe, const std::string& temp) {
    // std::string(name) is needed because name is a C string here; every occurrence is replaced,
    // e.g. "\"{temp}..\"" with temp "/t/" becomes "\"/t/..\"".
    for (const auto& [name, value] : {std::pair{"{exe}", exe}, {"{temp}", temp}}) {
        for (auto at = line.find(name); at != std::string::npos; at = line.find(name)) {
            line.replace(at, std::string(name).size(), value);
        }
    }
    return line;
}

// The calls between the application title (step 12) and the toolbar (step 13).
CallLog WindowSettingCalls(const CallLog& log) {
    auto from = std::find_if(log.begin(), log.end(), [](const std::string& call) {
        return call.rfind("SetApplicationTitle", 0) == 0;
    });
    EXPECT_NE(from, log.end());
    // If the title call is missing, the failed expectation is recorded and from stays at the end,
    // so an empty log is returned.
    if (from != log.end()) ++from;
    // The end marker "SetBusy true" is excluded from the returned range.
    auto to = std::find(from, log.end(), "SetBusy true");
    return CallLog(from, to);
}

std::string StoredValue(const std::string& name) {
    // Reads from the LocalMachine hive under the key derived from the test publication's id.
    return RegReadString(PublicationKey(kPublicationId), name, RegistryHive::LocalMachine);
}

using ReaderControllerTest = ReaderTest;

// The table rows below print as their names when a case fails.
template <typename Case>
requires requires(const Case& c) {
    // The constraint limits this overload to row types that have a name member, which every case
    // struct below has.
    c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// INTERFACEBORDER=2 sits before kTitled's INTERFACEBORDER=3, and the earlier value is the one
// applied.
TEST_F(ReaderControllerTest, StartUpRunsEveryStepInOrder) {
    Publish(
        "INTERFACEBORDER=2\r\nINTERFACEBUTTONS=true|true|true\r\nONSTARTONTOP=true\r\n"
        "INTERFACESKIN=true\r\nINTERFACETHEME=skins\\blue.skn\r\n"
        "##### PAGES #####\r\nindex.htm|0|\r\n##### END #####\r\n" +
            std::string(kTitled),
        {{"blue.skn", "skin bytes"}});
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();

    // The three true INTERFACEBUTTONS flags add one button per call in the order close, maximize,
    // minimize. The skin is copied into the temporary folder, applied by file and followed by a
    // repaint.
    CallLog expected = {
        "InstallContentScheme Folivra",
        kFooter,
        "SetCaption [Course 1.0]",
        "SetApplicationTitle [Course 1.0]",
        "SetOuterWidth 800",
        "SetOuterHeight 600",
        "SetSizeable true",
        "SetBorderIcons SystemMenu",
        "SetBorderIcons Close+SystemMenu",
        "SetBorderIcons Close+SystemMenu+Maximize",
        "SetBorderIcons Close+SystemMenu+Minimize+Maximize",
        "SetStayOnTop true",
        "SetThemeIndex -1",
        "SetThemeFile " + TempFolder() + "blue.skn holding [skin bytes]",
        "Repaint",
    };
    // The fixture's toolbar calls sit between the repaint and the selection setting; the
    // navigation comes last.
    const CallLog toolbar = HiddenToolbarCalls();
    expected.insert(expected.end(), toolbar.begin(), toolbar.end());
    expected.push_back("SetSelectionDisabled false");
    expected.push_back("SetNetworkAllowed false");
    expected.push_back("Navigate Folivra:index.htm");
    EXPECT_EQ(fake_.log, expected);
    EXPECT_EQ(content_.ExePath, ExePath());
    EXPECT_EQ(controller.PublicationId(), kPublicationId);
    EXPECT_EQ(controller.PublicationKey(), PublicationKey(kPublicationId));
    EXPECT_EQ(controller.TempFolder(), TempFolder());
    // The stored list keeps the entry line as written.
    EXPECT_EQ(controller.PageList(), std::vector<std::string>{"index.htm|0|"});
    EXPECT_EQ(controller.CurrentPagePath(), "index.htm");
    EXPECT_EQ(controller.CurrentPageNumber(), 0);
    EXPECT_EQ(controller.TextSizeLevel(), 0);
    EXPECT_FALSE(controller.FlashHandled());
    EXPECT_EQ(StoredValue("Title"), "Course");
    // The skin's temporary file is deleted once applied.
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{}) << "the skin file must be gone";
}

// A publication without a skin writes nothing at start-up, so it opens even where no temporary
// folder can be made; a skin needs the folder, and the error says why.
TEST_F(ReaderControllerTest, TheTemporaryFolderIsMadeOnlyWhenSomethingIsWritten) {
    for (const bool skin : {false, true}) {
        SCOPED_TRACE(skin ? "with a skin" : "without a skin");
        Publish((skin ? "INTERFACESKIN=true\r\nINTERFACETHEME=blue.skn\r\n" : "") + kTitled,
                {{"blue.skn", "skin bytes"}});
        // Made after Publish, so only the controller's own writes meet the unusable folder.
        const UnusableTempFolder unusable(Dir());
        fake_.log.clear();
        ReaderController controller(fake_.Platform(), content_);
        controller.Create();

        const auto errors = std::count_if(fake_.log.begin(), fake_.log.end(), [](const auto& call) {
            return call.rfind("MessageBox", 0) == 0;
        });
        const bool navigated = std::find(fake_.log.begin(), fake_.log.end(),
                                         "Navigate Folivra:index.htm") != fake_.log.end();
        // Without a skin nothing is written: no error, and the start page is reached. With a skin
        // there is exactly one error and no navigation.
        EXPECT_EQ(errors, skin ? 1 : 0);
        EXPECT_NE(navigated, skin);
        if (skin) {
            EXPECT_NE(fake_.log.back().find("The temporary folder "), std::string::npos)
                << fake_.log.back();
        }
    }
}

struct FailureCase {
    const char* name;
    // NoProgramFile publishes nothing, NoIndex a container with no entries, and Publication a
    // normal store with or without its settings entry.
    enum { NoProgramFile, NoIndex, Publication } container;
    const char* settings;  // null: the publication has no settings entry
    std::vector<StoreFile> files;
    CallLog expected;  // {exe} and {temp} stand for the program and the temporary folder
    // The title expected in the registry afterwards.
    const char* storedTitle;
};

class StartUpFailureTest : public ReaderTest, public ::testing::WithParamInterface<FailureCase> {};

// An error ends the construction at its step: exactly one error box with the application title
// of that moment, nothing after it, and nothing written outside the temporary folder.
TEST_P(StartUpFailureTest, ShowsOneErrorAndStopsAtTheFailingStep) {
    const FailureCase& c = GetParam();
    // For NoProgramFile none of these branches runs, so the program file cannot be opened.
    if (c.container == FailureCase::NoIndex) {
        PublishBytes(ContainerOf({}, kTestBasePath, PublicationSignature(kPublicationId)).Bytes());
    } else if (c.container == FailureCase::Publication && c.settings == nullptr) {
        PublishWithoutSettings(c.files);
    } else if (c.container == FailureCase::Publication) {
        Publish(c.settings, c.files);
    }
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();

    CallLog expected;
    for (const std::string& line : c.expected)
        expected.push_back(Expand(line, ExePath(), TempFolder()));
    EXPECT_EQ(fake_.log, expected);
    // The stored title shows how far the start went: it is saved once the settings are read.
    EXPECT_EQ(StoredValue("Title"), c.storedTitle);
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

// WithSkin appends the theme value and a line end to this.
const std::string kSkinOn = "INTERFACESKIN=true\r\nINTERFACETHEME=";
// The four calls of any case that reaches the application title.
const CallLog kUpToTitle = {"InstallContentScheme Folivra", kFooter, "SetCaption [Course 1.0]",
                            "SetApplicationTitle [Course 1.0]"};
// Takes log by value, so the shared prefixes are never changed.
CallLog Then(CallLog log, const CallLog& more) {
    log.insert(log.end(), more.begin(), more.end());
    return log;
}
// kTitled has INTERFACEBORDER=3 and no buttons setting, so only the size, the system menu and a
// false stay-on-top precede the skin step.
const CallLog kUpToSkin = Then(kUpToTitle, {"SetOuterWidth 800", "SetOuterHeight 600",
                                            "SetBorderIcons SystemMenu", "SetStayOnTop false"});
std::string WithSkin(const char* theme) {
    return kSkinOn + theme + "\r\n" + kTitled;
}
// The theme's file name is taken after its last backslash, so these leave "..", "sub/blue.skn",
// "../escape.skn" and an empty name. None can be created as a file in the temporary folder.
const std::string kDotDot = WithSkin("..");
const std::string kSubFolder = WithSkin("skins\\sub/blue.skn");
const std::string kEscape = WithSkin("../escape.skn");
const std::string kNoName = WithSkin("skins\\");
// Before the settings are read the caption is "Reader". Without a settings entry the title and
// version are empty, giving " ", and the empty size fails. "800X600" fails as a whole because only
// a lower-case x splits width from height. "800x" sets the width before the empty height fails.
INSTANTIATE_TEST_SUITE_P(
    ReaderController, StartUpFailureTest,
    ::testing::Values(
        FailureCase{"MissingProgramFile",
                    FailureCase::NoProgramFile,
                    nullptr,
                    {},
                    {"InstallContentScheme Folivra",
                     "MessageBox [Reader] Error [{exe} could not be opened.]"},
                    ""},
        // The footer is set before the settings document is read.
        FailureCase{"IndexSizeZero",
                    FailureCase::NoIndex,
                    nullptr,
                    {},
                    {"InstallContentScheme Folivra", kFooter,
                     "MessageBox [Reader] Error [List load error!]"},
                    ""},
        FailureCase{
            "NoSettingsEntry",
            FailureCase::Publication,
            nullptr,
            {{"index.htm", "<p>"}},
            {"InstallContentScheme Folivra", kFooter, "SetCaption [ ]", "SetApplicationTitle [ ]",
             "MessageBox [ ] Error ['' is not a valid integer value.]"},
            ""},
        FailureCase{
            "SizeWithUpperCaseX",
            FailureCase::Publication,
            "INTERFACESIZE=800X600\r\nTITLE=Course\r\nVERSION=1.0\r\n",
            {},
            Then(kUpToTitle,
                 {"MessageBox [Course 1.0] Error ['800X600' is not a valid integer value.]"}),
            "Course"},
        FailureCase{"SizeWithoutHeight",
                    FailureCase::Publication,
                    "INTERFACESIZE=800x\r\nTITLE=Course\r\nVERSION=1.0\r\n",
                    {},
                    Then(kUpToTitle, {"SetOuterWidth 800",
                                      "MessageBox [Course 1.0] Error ['' is not a valid integer "
                                      "value.]"}),
                    "Course"},
        FailureCase{
            "BorderNotANumber",
            FailureCase::Publication,
            "INTERFACEBORDER=wide\r\nINTERFACESIZE=800x600\r\nTITLE=Course\r\n"
            "VERSION=1.0\r\n",
            {},
            Then(kUpToTitle, {"SetOuterWidth 800", "SetOuterHeight 600",
                              "MessageBox [Course 1.0] Error ['wide' is not a valid integer "
                              "value.]"}),
            "Course"},
        FailureCase{"SkinNameWithSlash",
                    FailureCase::Publication,
                    kSubFolder.c_str(),
                    {{"sub/blue.skn", "skin"}},
                    Then(kUpToSkin, {"MessageBox [Course 1.0] Error [Cannot create file "
                                     "\"{temp}sub/blue.skn\".]"}),
                    "Course"},
        FailureCase{"SkinNameLeavingTheFolder",
                    FailureCase::Publication,
                    kEscape.c_str(),
                    {{"../escape.skn", "skin"}},
                    Then(kUpToSkin, {"MessageBox [Course 1.0] Error [Cannot create file "
                                     "\"{temp}../escape.skn\".]"}),
                    "Course"},
        FailureCase{
            "SkinNameDotDot",
            FailureCase::Publication,
            kDotDot.c_str(),
            {},
            Then(kUpToSkin, {"MessageBox [Course 1.0] Error [Cannot create file \"{temp}..\".]"}),
            "Course"},
        FailureCase{
            "SkinNameEmpty",
            FailureCase::Publication,
            kNoName.c_str(),
            {},
            Then(kUpToSkin, {"MessageBox [Course 1.0] Error [Cannot create file \"{temp}\".]"}),
            "Course"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReaderControllerTest, StoredLastPageWithBadPageNumberStopsBeforeNavigating) {
    Publish(
        "ONSTARTLASTPAGE=true\r\n##### PAGES #####\r\nintro.htm|x|\r\n##### END #####\r\n"
        "TITLE=Course\r\nINTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n" +
        HiddenToolbarSettings());
    // The stored name differs in case from the list entry intro.htm, and it is still found, so its
    // bad number is read.
    RegWriteString(PublicationKey(kPublicationId), "LastPage", "Intro.htm",
                   RegistryHive::LocalMachine);
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();

    ASSERT_FALSE(fake_.log.empty());
    // With no VERSION the caption is "Course " with the trailing blank, and the error is the last
    // call.
    EXPECT_EQ(fake_.log.back(), "MessageBox [Course ] Error ['x' is not a valid integer value.]");
    EXPECT_EQ(std::count_if(fake_.log.begin(), fake_.log.end(),
                            [](const std::string& call) { return call.rfind("Navigate", 0) == 0; }),
              0);
}

struct WindowCase {
    const char* name;
    // Each expected line may hold {temp} but not {exe}, which Expand fills with an empty string.
    std::string settings;  // placed before the usual settings, so it wins
    CallLog expected;      // the calls of the window settings step; {temp} as above
};

class WindowSettingsTest : public ReaderTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowSettingsTest, AppliesSizeBorderButtonsStayOnTopAndSkinInOrder) {
    const WindowCase& c = GetParam();
    Publish(c.settings + kTitled, {{"blue.skn", "skin"}});
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();

    CallLog expected;
    // No window case uses {exe}, so it is expanded to nothing.
    for (const std::string& line : c.expected) expected.push_back(Expand(line, "", TempFolder()));
    EXPECT_EQ(WindowSettingCalls(fake_.log), expected);
    // Whatever the window settings, start-up still ends with the navigation to index.htm.
    EXPECT_EQ(fake_.log.back(), "Navigate Folivra:index.htm");
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{}) << "no skin file may remain";
}

// The size that kTitled itself gives.
const CallLog kSized = {"SetOuterWidth 800", "SetOuterHeight 600"};
// No buttons setting and no stay-on-top give these two calls.
const CallLog kPlain = {"SetBorderIcons SystemMenu", "SetStayOnTop false"};
// Builds size, then middle (the border call, if any), then tail (buttons and stay-on-top).
CallLog Sized(const CallLog& middle, const CallLog& tail = kPlain) {
    return Then(Then(kSized, middle), tail);
}
const CallLog kSkinLoaded = {"SetThemeIndex -1", "SetThemeFile {temp}blue.skn holding [skin]",
                             "Repaint"};

// Border 0 removes the frame, 1 fixes the size and 2 makes it sizeable; any other value makes no
// border call. Each true button flag, in any case, adds one call. The skin name is taken after the
// last backslash or colon and keeps its case. A theme missing from the store is written as an
// empty file, while an empty theme or INTERFACESKIN=false applies no skin.
INSTANTIATE_TEST_SUITE_P(
    ReaderController, WindowSettingsTest,
    ::testing::Values(
        WindowCase{"Size",
                   "INTERFACESIZE=1024x768\r\n",
                   {"SetOuterWidth 1024", "SetOuterHeight 768", "SetBorderIcons SystemMenu",
                    "SetStayOnTop false"}},
        WindowCase{"BorderNone", "INTERFACEBORDER=0\r\n", Sized({"SetBorderStyle None"})},
        WindowCase{"BorderFixed", "INTERFACEBORDER=1\r\n", Sized({"SetSizeable false"})},
        WindowCase{"BorderSizeable", "INTERFACEBORDER=2\r\n", Sized({"SetSizeable true"})},
        WindowCase{"BorderOtherKeepsDesignFrame", "INTERFACEBORDER=3\r\n", Sized({})},
        WindowCase{"ButtonsCloseAndMinimize", "INTERFACEBUTTONS=true|false|true\r\n",
                   Sized({}, {"SetBorderIcons SystemMenu", "SetBorderIcons Close+SystemMenu",
                              "SetBorderIcons Close+SystemMenu+Minimize", "SetStayOnTop false"})},
        WindowCase{"ButtonsEmpty", "INTERFACEBUTTONS=\r\n", Sized({})},
        WindowCase{
            "ButtonsAnyCase", "INTERFACEBUTTONS=TRUE|True|true\r\n",
            Sized({}, {"SetBorderIcons SystemMenu", "SetBorderIcons Close+SystemMenu",
                       "SetBorderIcons Close+SystemMenu+Maximize",
                       "SetBorderIcons Close+SystemMenu+Minimize+Maximize", "SetStayOnTop false"})},
        WindowCase{"ButtonsOnlyMaximize", "INTERFACEBUTTONS=false|true\r\n",
                   Sized({}, {"SetBorderIcons SystemMenu", "SetBorderIcons SystemMenu+Maximize",
                              "SetStayOnTop false"})},
        WindowCase{"StayOnTop", "ONSTARTONTOP=true\r\n",
                   Sized({}, {"SetBorderIcons SystemMenu", "SetStayOnTop true"})},
        WindowCase{"SkinAfterBackslash", kSkinOn + "skins\\blue.skn\r\n",
                   Then(Sized({}), kSkinLoaded)},
        WindowCase{"SkinAfterColon", kSkinOn + "c:blue.skn\r\n", Then(Sized({}), kSkinLoaded)},
        WindowCase{"SkinUpperCaseSetting", "INTERFACESKIN=TRUE\r\nINTERFACETHEME=BLUE.SKN\r\n",
                   Then(Sized({}), {"SetThemeIndex -1",
                                    "SetThemeFile {temp}BLUE.SKN holding [skin]", "Repaint"})},
        WindowCase{"SkinMissingFromStoreWritesEmptyFile", kSkinOn + "red.skn\r\n",
                   Then(Sized({}),
                        {"SetThemeIndex -1", "SetThemeFile {temp}red.skn holding []", "Repaint"})},
        WindowCase{"SkinWithEmptyTheme", kSkinOn + "\r\n", Sized({})},
        WindowCase{"SkinOff", "INTERFACESKIN=false\r\nINTERFACETHEME=blue.skn\r\n", Sized({})}),
    [](const auto& info) { return info.param.name; });

struct CaptionCase {
    const char* name;
    const char* settings;
    const char* caption;
};

class CaptionTest : public ReaderTest, public ::testing::WithParamInterface<CaptionCase> {};

// The caption and application title are TITLE and VERSION joined by one blank even when either is
// empty, e.g. "Course" and nothing give "Course ".
TEST_P(CaptionTest, CaptionAndApplicationTitleAreTitleAndVersion) {
    // Without kTitled's start page and toolbar settings, this test looks only at the caption
    // calls.
    Publish(std::string(GetParam().settings) + "INTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n");
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();

    const std::string caption = GetParam().caption;
    const CallLog expected = {"SetCaption [" + caption + "]",
                              "SetApplicationTitle [" + caption + "]"};
    // The third and fourth calls come right after the scheme install and the footer.
    EXPECT_EQ(CallLog(fake_.log.begin() + 2, fake_.log.begin() + 4), expected);
    EXPECT_EQ(fake_.desktop.ApplicationTitle(), caption);
}

INSTANTIATE_TEST_SUITE_P(ReaderController, CaptionTest,
                         ::testing::Values(CaptionCase{"Neither", "", " "},
                                           CaptionCase{"Both", "TITLE=Course\r\nVERSION=1.0\r\n",
                                                       "Course 1.0"},
                                           CaptionCase{"TitleOnly", "TITLE=Course\r\n", "Course "},
                                           CaptionCase{"VersionOnly", "VERSION=2\r\n", " 2"}),
                         [](const auto& info) { return info.param.name; });

struct StartPageCase {
    const char* name;
    const char* settings;
    const char* storedLastPage;  // null: none stored
    const char* navigation;
    std::int32_t pageNumber;
};

class StartPageTest : public ReaderTest, public ::testing::WithParamInterface<StartPageCase> {};

// STARTPAGE is navigated to as written. A stored last page is used only with ONSTARTLASTPAGE and
// only if one is stored. One found in the list is navigated to in the list's form
// ("pages/intro.htm") with its number 4; one not found is used as stored.
TEST_P(StartPageTest, NavigatesLastToTheChosenStartPage) {
    const StartPageCase& c = GetParam();
    Publish(std::string(c.settings) +
            "TITLE=Course\r\nINTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n"
            "##### PAGES #####\r\nindex.htm|0|\r\nPages\\Intro.htm|4|\r\n##### END #####\r\n" +
            HiddenToolbarSettings());
    // The value is written before Create, which reads it.
    if (c.storedLastPage != nullptr) {
        RegWriteString(PublicationKey(kPublicationId), "LastPage", c.storedLastPage,
                       RegistryHive::LocalMachine);
    }
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();

    EXPECT_EQ(fake_.log.back(), std::string("Navigate ") + c.navigation);
    EXPECT_EQ(controller.CurrentPageNumber(), c.pageNumber);
}

INSTANTIATE_TEST_SUITE_P(
    ReaderController, StartPageTest,
    ::testing::Values(
        StartPageCase{"StartPage", "STARTPAGE=index.htm\r\n", nullptr, "Folivra:index.htm", 0},
        StartPageCase{"StartPageAsWritten", "STARTPAGE=Pages\\Intro.htm\r\n", nullptr,
                      "Folivra:Pages\\Intro.htm", 0},
        StartPageCase{"NoStartPage", "", nullptr, "Folivra:", 0},
        StartPageCase{"LastPage", "ONSTARTLASTPAGE=true\r\nSTARTPAGE=index.htm\r\n",
                      "Pages\\Intro.htm", "Folivra:pages/intro.htm", 4},
        StartPageCase{"LastPageNotInList", "ONSTARTLASTPAGE=true\r\n", "other.htm",
                      "Folivra:other.htm", 0},
        StartPageCase{"LastPageNotWanted", "STARTPAGE=index.htm\r\n", "Pages\\Intro.htm",
                      "Folivra:index.htm", 0},
        StartPageCase{"NoLastPageStored", "ONSTARTLASTPAGE=true\r\nSTARTPAGE=index.htm\r\n",
                      nullptr, "Folivra:index.htm", 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReaderControllerTest, TextSizeLevelIsTheBrowsersOnlyWhenItHoldsADocument) {
    Publish(kTitled);
    for (const bool hasDocument : {false, true}) {
        fake_.log.clear();
        fake_.browser.hasDocument = hasDocument;
        // The zoom level is set in both runs; only the document flag decides whether the
        // controller reads it.
        fake_.browser.zoomLevel = 2;
        ReaderController controller(fake_.Platform(), content_);
        controller.Create();
        EXPECT_EQ(controller.TextSizeLevel(), hasDocument ? 2 : 0);
        // The level is read from the browser with one TextZoomLevel call only when a document is
        // held; otherwise it stays 0.
        EXPECT_EQ(std::count(fake_.log.begin(), fake_.log.end(), "TextZoomLevel"),
                  hasDocument ? 1 : 0);
    }
}

TEST_F(ReaderControllerTest, AnyExceptionFromThePlatformIsShownNotThrown) {
    Publish(kTitled);
    // Makes the navigation at the end of start-up fail, so the error is the last call.
    fake_.browser.failNavigate = true;
    ReaderController controller(fake_.Platform(), content_);
    EXPECT_NO_THROW(controller.Create());
    EXPECT_EQ(fake_.log.back(), "MessageBox [Course 1.0] Error [navigation refused.]");
}

struct ShowCase {
    const char* name;
    std::string settings;
    CallLog expected;
};

class FirstShowTest : public ReaderTest, public ::testing::WithParamInterface<ShowCase> {};

// Show runs after the first navigation was requested: maximise first, then the start message
// with the publication's title as caption and the information icon.
TEST_P(FirstShowTest, MaximisesAndShowsTheStartMessage) {
    Publish(GetParam().settings + std::string(kTitled));
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();
    // Guards that start-up completed, so the log after clearing holds only what Show does.
    ASSERT_EQ(fake_.log.back(), "Navigate Folivra:index.htm");
    fake_.log.clear();
    controller.Show();
    EXPECT_EQ(fake_.log, GetParam().expected);
}

// A start message needs ONSTARTMESSAGESHOW=true in any case; ONSTARTMESSAGE alone shows nothing.
// The box's caption is the title alone, without the version. The text is the bar list through
// MessageText, cut through MessageBoxText for the huge case. Maximize comes before the message.
INSTANTIATE_TEST_SUITE_P(
    ReaderController, FirstShowTest,
    ::testing::Values(
        ShowCase{"Nothing", "ONSTARTMESSAGE=Welcome\r\n", {}},
        ShowCase{"Maximized", "INTERFACEMAXIMIZED=True\r\n", {"Maximize"}},
        ShowCase{"Message",
                 "ONSTARTMESSAGESHOW=true\r\nONSTARTMESSAGE=Welcome|to it\r\n",
                 {"MessageBox [Course] Information [Welcome\r\nto it\r\n\r\n]"}},
        ShowCase{"EmptyMessage",
                 "ONSTARTMESSAGESHOW=true\r\n",
                 {"MessageBox [Course] Information [\r\n]"}},
        ShowCase{"Both",
                 "ONSTARTMESSAGESHOW=TRUE\r\nONSTARTMESSAGE=Hi\r\nINTERFACEMAXIMIZED=true\r\n",
                 {"Maximize", "MessageBox [Course] Information [Hi\r\n]"}},
        ShowCase{"HugeMessageIsCut",
                 "ONSTARTMESSAGESHOW=true\r\nONSTARTMESSAGE=" + std::string(200000, '|') + "\r\n",
                 {"MessageBox [Course] Information [" +
                  MessageText(std::string(kMessageBoxMaxLines - 1, '|')) + "...]"}}),
    [](const auto& info) { return info.param.name; });

// A full stop is added only when the last character compares above "."; 8-bit characters count as
// above, and an empty message stays empty.
TEST(ShowError, AppendsAFullStopAfterCharactersAboveIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Stream read error", "Stream read error."},
        {"/x/Course.exe could not be opened.", "/x/Course.exe could not be opened."},
        {"List load error!", "List load error!"},  // "!" is below "."
        {"value 1", "value 1."},                   // digits are above "."
        {"ends in a blank ", "ends in a blank "},
        {"ends in a hyphen-", "ends in a hyphen-"},
        {"caf\xE9", "caf\xE9."},  // 8-bit characters count as above "."
        {"", ""},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        ContentSchemeState content("");
        // Each case uses its own fake and a controller that was never created, so the caption is
        // the default "Reader".
        ReaderController controller(fake.Platform(), content);
        controller.ShowError(c.message);
        EXPECT_EQ(fake.log, CallLog{"MessageBox [Reader] Error [" + std::string(c.shown) + "]"})
            << c.message;
    }
}

// The name is cut before its first dot, then its first character is kept as it is and the rest
// lowered: "MY BOOK.v2.exe" gives "My book", "course" stays lower case, and ".hidden" leaves
// nothing. A dot in a folder name has no effect.
TEST(DefaultApplicationTitle, IsTheFileNameUpToItsFirstDotCapitalisedOnce) {
    const struct {
        const char* exePath;
        const char* title;
    } cases[] = {
        {"/opt/books/Course.exe", "Course"}, {"/opt/books/MY BOOK.v2.exe", "My book"},
        {"/opt/books/course", "course"},     {"/opt/books.d/GUIDE", "Guide"},
        {"/opt/books/.hidden", ""},          {"/opt/books/\xC9TUDE.exe", "\xC9tude"},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultApplicationTitle(c.exePath), c.title) << c.exePath;
}

}  // namespace
}  // namespace folivra::testing
