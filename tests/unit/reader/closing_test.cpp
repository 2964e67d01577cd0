#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "environment.h"
#include "error.h"
#include "page_list.h"
#include "reader_controller.h"
#include "reader_fixture.h"
#include "registry.h"
#include "text_helpers.h"

namespace folivra::testing {
namespace {

const std::string kWindow =
    "TITLE=Course\r\nVERSION=1.0\r\nINTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n"
    "STARTPAGE=index.htm\r\n##### PAGES #####\r\nindex.htm|0|\r\nPages\\Intro.htm|4|\r\n"
    "##### END #####\r\n" +
    HiddenToolbarSettings();

std::string StoredLastPage() {
    return RegReadString(PublicationKey(kPublicationId), "LastPage", RegistryHive::LocalMachine);
}

class ClosingTest : public ReaderTest {
  protected:
    // Publishes these settings (they win over the usual ones), creates the window and clears
    // the log, so that it holds what closing does.
    ReaderController& Open(const std::string& settings, std::vector<StoreFile> files = {}) {
        Publish(settings + kWindow, std::move(files));
        controller_.emplace(fake_.Platform(), content_);
        controller_->Create();
        EXPECT_EQ(fake_.log.back().rfind("Navigate", 0), 0u) << fake_.log.back();
        fake_.log.clear();
        return *controller_;
    }

    std::optional<ReaderController> controller_;
};

template <typename Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

struct PasswordCase {
    const char* name;
    std::string settings;
    std::optional<std::string> typed;  // nothing: the text held a character the code page lacks
    bool prompted;
    bool closes;
};

class PasswordTest : public ClosingTest, public ::testing::WithParamInterface<PasswordCase> {};

// How the prompt was closed (OK, Enter, Cancel, its frame's close button) is not consulted: the
// typed text alone decides, so the right password followed by Cancel closes too.
TEST_P(PasswordTest, ClosesExactlyWhenTheLoweredTextsAreEqual) {
    const PasswordCase& c = GetParam();
    ReaderController& controller = Open(c.settings);
    fake_.desktop.typedPassword = c.typed;

    EXPECT_EQ(controller.CloseRequest(), c.closes);
    EXPECT_EQ(controller.Closed(), c.closes);
    EXPECT_EQ(std::count(fake_.log.begin(), fake_.log.end(), "AskExitPassword"),
              c.prompted ? 1 : 0);
    if (!c.closes) {
        const CallLog prompt = c.prompted ? CallLog{"AskExitPassword"} : CallLog{};
        EXPECT_EQ(fake_.log, prompt) << "a refused close shows nothing and changes nothing";
        EXPECT_FALSE(controller.Settings().Lines().empty());
    }
}

const std::string kAsk = "ONCLOSEPASSWORDSHOW=true\r\n";
INSTANTIATE_TEST_SUITE_P(
    Closing, PasswordTest,
    ::testing::Values(
        PasswordCase{"NoPromptWhenMissing", "ONCLOSEPASSWORD=x\r\n", "y", false, true},
        PasswordCase{"NoPromptWhenEmpty", "ONCLOSEPASSWORDSHOW=\r\nONCLOSEPASSWORD=x\r\n", "y",
                     false, true},
        PasswordCase{"NoPromptWhenNotTrue", "ONCLOSEPASSWORDSHOW=yes\r\nONCLOSEPASSWORD=x\r\n", "y",
                     false, true},
        PasswordCase{"Right", kAsk + "ONCLOSEPASSWORD=Teacher\r\n", "Teacher", true, true},
        PasswordCase{"SwitchInAnyCase", "ONCLOSEPASSWORDSHOW=TRUE\r\nONCLOSEPASSWORD=k\r\n", "x",
                     true, false},
        PasswordCase{"AsciiLetterCaseIgnored", kAsk + "ONCLOSEPASSWORD=Teacher\r\n", "tEACHER",
                     true, true},
        PasswordCase{"Wrong", kAsk + "ONCLOSEPASSWORD=Teacher\r\n", "Student", true, false},
        PasswordCase{"TrailingBlankTyped", kAsk + "ONCLOSEPASSWORD=Teacher\r\n", "Teacher ", true,
                     false},
        PasswordCase{"LeadingBlankInPassword", kAsk + "ONCLOSEPASSWORD= Teacher\r\n", "Teacher",
                     true, false},
        PasswordCase{"EmptyTypedForAPassword", kAsk + "ONCLOSEPASSWORD=Teacher\r\n", "", true,
                     false},
        PasswordCase{"MissingPasswordEmptyTyped", kAsk, "", true, true},
        PasswordCase{"MissingPasswordSomethingTyped", kAsk, "x", true, false},
        PasswordCase{"EmptyPasswordEmptyTyped", kAsk + "ONCLOSEPASSWORD=\r\n", "", true, true},
        // 0xE9 and 0xC9 are e and E with an acute: only A to Z are lowered.
        PasswordCase{"AccentedLetterSameCase", kAsk + "ONCLOSEPASSWORD=Caf\xE9\r\n", "CAF\xE9",
                     true, true},
        PasswordCase{"AccentedLetterOtherCase", kAsk + "ONCLOSEPASSWORD=Caf\xE9\r\n", "caf\xC9",
                     true, false},
        PasswordCase{"UnmappableCharacterNeverMatches", kAsk + "ONCLOSEPASSWORD=a?b\r\n",
                     std::nullopt, true, false},
        PasswordCase{"UnmappableCharacterAndNoPassword", kAsk, std::nullopt, true, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(ClosingTest, EachRefusedCloseLeavesTheWindowOpenAndTheNextOneAsksAfresh) {
    ReaderController& controller = Open(kAsk + "ONCLOSEPASSWORD=key\r\n");
    fake_.desktop.typedPassword = "wrong";
    EXPECT_FALSE(controller.CloseRequest());
    EXPECT_FALSE(controller.CloseRequest());
    fake_.desktop.typedPassword = "KEY";
    EXPECT_TRUE(controller.CloseRequest());
    EXPECT_EQ(std::count(fake_.log.begin(), fake_.log.end(), "AskExitPassword"), 3);
    EXPECT_EQ(StoredLastPage(), "index.htm");
}

struct MessageCase {
    const char* name;
    std::string settings;
    std::string shown;  // the whole message box call; empty: none
};

class CloseMessageTest : public ClosingTest, public ::testing::WithParamInterface<MessageCase> {};

// The close handler in order: the close message, the reading position, the release of the
// settings and the page list, the removal of the content scheme.
TEST_P(CloseMessageTest, ShowsTheMessageThenStoresReleasesAndUnregisters) {
    const MessageCase& c = GetParam();
    ReaderController& controller = Open(c.settings);
    std::string storedWhenShown = "(not shown)";
    fake_.desktop.onMessageBox = [&] { storedWhenShown = StoredLastPage(); };

    EXPECT_TRUE(controller.CloseRequest());
    CallLog expected = {"RemoveContentScheme Folivra"};
    if (!c.shown.empty()) {
        expected.insert(expected.begin(), c.shown);
        EXPECT_EQ(storedWhenShown, "") << "the message comes before the reading position";
    }
    EXPECT_EQ(fake_.log, expected);
    EXPECT_EQ(StoredLastPage(), "index.htm");
    EXPECT_TRUE(controller.Settings().Lines().empty());
    EXPECT_TRUE(controller.PageList().empty());
    EXPECT_TRUE(controller.Closed());
}

const std::string kShow = "ONCLOSEMESSAGESHOW=true\r\n";
INSTANTIATE_TEST_SUITE_P(
    Closing, CloseMessageTest,
    ::testing::Values(MessageCase{"Off", "ONCLOSEMESSAGE=Bye\r\n", ""},
                      MessageCase{"NotTrue", "ONCLOSEMESSAGESHOW=1\r\nONCLOSEMESSAGE=Bye\r\n", ""},
                      MessageCase{"OneLine", kShow + "ONCLOSEMESSAGE=Bye now\r\n",
                                  "MessageBox [Course] Information [Bye now\r\n]"},
                      MessageCase{"TwoFields", kShow + "ONCLOSEMESSAGE=a|b\r\n",
                                  "MessageBox [Course] Information [a\r\nb\r\n\r\n]"},
                      MessageCase{"TwoFieldsFinalBar", kShow + "ONCLOSEMESSAGE=a|b|\r\n",
                                  "MessageBox [Course] Information [a\r\nb\r\n\r\n]"},
                      MessageCase{"OneFieldFinalBar", kShow + "ONCLOSEMESSAGE=a|\r\n",
                                  "MessageBox [Course] Information [a\r\n\r\n]"},
                      MessageCase{"EmptyMiddleField", kShow + "ONCLOSEMESSAGE=a||b\r\n",
                                  "MessageBox [Course] Information [a\r\n\r\nb\r\n\r\n]"},
                      MessageCase{"Missing", "ONCLOSEMESSAGESHOW=True\r\n",
                                  "MessageBox [Course] Information [\r\n]"},
                      MessageCase{"NoTitle", kShow + "TITLE=\r\nONCLOSEMESSAGE=Bye\r\n",
                                  "MessageBox [] Information [Bye\r\n]"}),
    [](const auto& info) { return info.param.name; });

struct PositionCase {
    const char* name;
    std::string settings;
    const char* storedBefore;  // null: nothing stored
    const char* storedAfter;
};

class ReadingPositionTest : public ClosingTest,
                            public ::testing::WithParamInterface<PositionCase> {};

// Closed before any page completed loading: the page the window started on, in the form the
// start-up chose it.
TEST_P(ReadingPositionTest, StoresTheStartPageWhenNoPageHasCompleted) {
    const PositionCase& c = GetParam();
    if (c.storedBefore != nullptr) {
        RegWriteString(PublicationKey(kPublicationId), "LastPage", c.storedBefore,
                       RegistryHive::LocalMachine);
    }
    ReaderController& controller = Open(c.settings);
    EXPECT_TRUE(controller.CloseRequest());
    EXPECT_EQ(StoredLastPage(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Closing, ReadingPositionTest,
    ::testing::Values(PositionCase{"StartPageAsWritten", "STARTPAGE=Pages\\Intro.htm\r\n", nullptr,
                                   "Pages\\Intro.htm"},
                      PositionCase{"NoStartPage", "STARTPAGE=\r\n", "index.htm", ""},
                      PositionCase{"ResumedPage", "ONSTARTLASTPAGE=true\r\n", "Pages\\Intro.htm",
                                   "pages/intro.htm"},
                      PositionCase{"StoredPageNotWanted", "", "Pages\\Intro.htm", "index.htm"}),
    [](const auto& info) { return info.param.name; });

// The page path as the completed URL holds it; a Flash page shown through its prepared copy by
// its own page path, never by the copy's.
TEST_F(ClosingTest, StoresTheLastCompletedPageOrTheFlashPageBehindItsCopy) {
    for (const bool flash : {false, true}) {
        ReaderController& controller =
            Open("", {{"lesson.htm", "<embed src=\"m.swf\">"}, {"m.swf", "FWS"}});
        const std::string url = flash ? "Folivra:lesson.htm" : "Folivra:Pages/Intro.htm";
        fake_.browser.locationUrl = url;
        fake_.browser.hasDocument = true;
        controller.NavigateComplete(NavigationLevel::TopLevel, url);
        const std::string shown = flash ? "Folivra:" + TempFolder() + "lesson.htm" : url;
        fake_.browser.locationUrl = shown;
        controller.DocumentComplete(NavigationLevel::TopLevel, shown);
        // The text between the URL's first and second colon: on Windows the copy's drive letter.
        ASSERT_EQ(controller.CurrentPagePath(), FieldAt(shown, ':', 2));

        EXPECT_TRUE(controller.CloseRequest());
        EXPECT_EQ(StoredLastPage(), flash ? "lesson.htm" : "Pages/Intro.htm");
    }
}

std::string StoredPlace() {
    return RegReadString(PublicationKey(kPublicationId), kPlaceValue, RegistryHive::LocalMachine);
}

// The place is stored only for the page it was taken on: the page on screen that is stored as
// the last page. A page asked for but not yet on screen opens at its top.
TEST_F(ClosingTest, StoresThePlaceOnTheLastPageBesideIt) {
    struct Case {
        const char* name;
        const char* onScreen;  // "" = no document
        bool pageCommand;      // the start page is asked for (and not yet on screen) at the close
        std::optional<std::int32_t> place;
        const char* stored;
    };
    const Case cases[] = {
        {"PlaceOnScreen", "Folivra:Pages/Intro.htm", false, 420000, "420000"},
        {"Top", "Folivra:Pages/Intro.htm", false, 0, "0"},
        {"PageWithoutHeight", "Folivra:Pages/Intro.htm", false, std::nullopt, ""},
        {"NoDocument", "", false, 420000, ""},
        {"AnotherPageAskedFor", "Folivra:Pages/Intro.htm", true, 420000, ""},
    };
    for (const Case& c : cases) {
        ReaderController& controller = Open("BUTTON1=false|-1|2|\r\n");
        StorePlaceOnPage(PublicationKey(kPublicationId), 5);
        fake_.browser.hasDocument = *c.onScreen != '\0';
        fake_.browser.locationUrl = c.onScreen;
        fake_.browser.place = c.place;
        if (fake_.browser.hasDocument) {
            controller.DocumentComplete(NavigationLevel::TopLevel, c.onScreen);
        }
        if (c.pageCommand) controller.RunButtonCommand(1);
        EXPECT_TRUE(controller.CloseRequest());
        EXPECT_EQ(StoredPlace(), c.stored) << c.name;
    }
}

// The stored place is restored once, when the resumed page is complete; any other page first
// (a link followed before the start page completed) cancels it. A window closed before the
// resumed page was complete keeps the stored place.
TEST_F(ClosingTest, RestoresThePlaceWhenTheResumedPageIsComplete) {
    const std::string key = PublicationKey(kPublicationId);
    const auto start = [&] {
        RegWriteString(key, "LastPage", "Pages\\Intro.htm", RegistryHive::LocalMachine);
        StorePlaceOnPage(key, 250000);
        return &Open("ONSTARTLASTPAGE=true\r\n");
    };
    const auto restores = [&] {
        return std::count(fake_.log.begin(), fake_.log.end(), "RestorePlaceOnPage 250000");
    };

    ReaderController* controller = start();
    controller->DocumentComplete(NavigationLevel::TopLevel, "Folivra:pages/intro.htm");
    controller->DocumentComplete(NavigationLevel::TopLevel, "Folivra:pages/intro.htm");
    EXPECT_EQ(restores(), 1);

    controller = start();
    controller->DocumentComplete(NavigationLevel::TopLevel, "Folivra:index.htm");
    controller->DocumentComplete(NavigationLevel::TopLevel, "Folivra:pages/intro.htm");
    EXPECT_EQ(restores(), 0);

    controller = start();
    fake_.browser.place = 0;
    EXPECT_TRUE(controller->CloseRequest());
    EXPECT_EQ(StoredPlace(), "250000");
}

// F5 keeps the place as a restart does; without a document there is nothing to reload.
TEST_F(ClosingTest, AReloadKeepsThePlace) {
    ReaderController& controller = Open("");
    controller.ReloadPage();
    EXPECT_EQ(fake_.log, CallLog{});

    fake_.browser.hasDocument = true;
    fake_.browser.locationUrl = "Folivra:Pages/Intro.htm";
    fake_.browser.place = 730000;
    controller.DocumentComplete(NavigationLevel::TopLevel, "Folivra:Pages/Intro.htm");
    controller.ReloadPage();
    controller.DocumentComplete(NavigationLevel::TopLevel, "Folivra:Pages/Intro.htm");
    EXPECT_EQ(fake_.log, (CallLog{"Reload", "RestorePlaceOnPage 730000"}));
}

// The files written to the temporary folder are needed only while the window is open: closing
// removes the reader's folder with them, and leaves nothing behind.
TEST_F(ClosingTest, ClosingRemovesTheTemporaryFolder) {
    ReaderController& controller =
        Open("", {{"lesson.htm", "<embed src=\"m.swf\">"}, {"m.swf", "FWS"}});
    fake_.browser.locationUrl = "Folivra:lesson.htm";
    fake_.browser.hasDocument = true;
    controller.NavigateComplete(NavigationLevel::TopLevel, "Folivra:lesson.htm");
    const std::string folder = content_.TempFolder;
    ASSERT_TRUE(std::filesystem::exists(folder + "m.swf"));

    EXPECT_TRUE(controller.CloseRequest());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    EXPECT_EQ(content_.TempFolder, "");
}

// Only pages of the publication are reading positions: with a web page or an empty document on
// screen (or a page path that leads out of the publication) the position stored before stays.
TEST_F(ClosingTest, StoresOnlyPagesOfThePublication) {
    struct Case {
        const char* completed;
        const char* stored;
    };
    const Case cases[] = {
        {"Folivra:pages/b.htm", "pages/b.htm"},       {"http://127.0.0.1/", "pages/a.htm"},
        {"https://example.com/x.htm", "pages/a.htm"}, {"about:blank", "pages/a.htm"},
        {"data:text/html,x", "pages/a.htm"},          {"Folivra://127.0.0.1/x.htm", "pages/a.htm"},
        {"Folivra:/etc/x.htm", "pages/a.htm"},
    };
    for (const Case& c : cases) {
        RegWriteString(PublicationKey(kPublicationId), "LastPage", "pages/a.htm",
                       RegistryHive::LocalMachine);
        ReaderController& controller = Open("");
        fake_.browser.locationUrl = c.completed;
        controller.DocumentComplete(NavigationLevel::TopLevel, c.completed);
        EXPECT_TRUE(controller.CloseRequest());
        EXPECT_EQ(StoredLastPage(), c.stored) << c.completed;
    }
}

// Once the settings and the page list are gone, browser events and Esc change nothing.
TEST_F(ClosingTest, EventsAfterTheCloseAreIgnored) {
    ReaderController& controller = Open("ONCLOSEESC=true\r\n");
    EXPECT_TRUE(controller.CloseRequest());
    fake_.log.clear();
    bool cancel = false;
    fake_.browser.locationUrl = "Folivra:index.htm";
    controller.BeforeNavigate(NavigationLevel::TopLevel, "Folivra:index.htm", cancel);
    controller.NavigateComplete(NavigationLevel::TopLevel, "Folivra:Pages/Intro.htm");
    controller.DocumentComplete(NavigationLevel::TopLevel, "Folivra:Pages/Intro.htm");
    controller.EscapeKeyPressed();
    EXPECT_FALSE(cancel);
    EXPECT_EQ(controller.CurrentPagePath(), "index.htm");
    EXPECT_EQ(fake_.log, CallLog{});
}

TEST_F(ClosingTest, EachPublicationKeepsItsOwnPosition) {
    const std::string other = PublicationKey("0F4E2A10-2B1C-4D5E-8F60-718293A4B5C6");
    RegWriteString(other, "LastPage", "elsewhere.htm", RegistryHive::LocalMachine);
    EXPECT_TRUE(Open("STARTPAGE=Pages\\Intro.htm\r\n").CloseRequest());
    EXPECT_EQ(StoredLastPage(), "Pages\\Intro.htm");
    EXPECT_EQ(RegReadString(other, "LastPage", RegistryHive::LocalMachine), "elsewhere.htm");
}

TEST_F(ClosingTest, AStoreThatCannotBeWrittenNeverStopsTheClose) {
    ReaderController& controller = Open("");
    std::ofstream(Dir() / "plain") << "x";
    // The file store of this platform is put where it cannot be; the Windows registry store's
    // refusals are tested with the store itself.
    SetEnv(kRegistryFileVariable, (Dir() / "plain" / "registry.sqlite3").string());
    EXPECT_TRUE(controller.CloseRequest());
    EXPECT_EQ(fake_.log, CallLog{"RemoveContentScheme Folivra"});
    EXPECT_TRUE(controller.Closed());
}

// A close request while the prompt is open (Esc, the toolbar, the frame) is refused and leaves
// the prompt that is open to decide with its own text.
TEST_F(ClosingTest, ARequestWhileThePromptIsOpenLeavesThatPromptToDecide) {
    ReaderController& controller = Open(kAsk + "ONCLOSEPASSWORD=key\r\n");
    fake_.window.onClose = [&] { EXPECT_FALSE(controller.CloseRequest()); };
    fake_.desktop.onPrompt = [&] {
        controller.EscapeKeyPressed();
        EXPECT_FALSE(controller.CloseRequest());
        EXPECT_FALSE(controller.SessionEndQuery());
        EXPECT_FALSE(controller.Closed());
    };
    fake_.desktop.typedPassword = "key";
    EXPECT_TRUE(controller.CloseRequest());
    EXPECT_EQ(fake_.log, (CallLog{"AskExitPassword", "Close", "RemoveContentScheme Folivra"}));
}

// The close handler runs once: a request during the close message is refused, and every request
// after the close is allowed without running anything again.
TEST_F(ClosingTest, TheCloseHandlerRunsAtMostOnce) {
    ReaderController& controller = Open(kShow + "ONCLOSEMESSAGE=Bye\r\n" + kAsk);
    fake_.window.onClose = [&] { controller.CloseRequest(); };
    fake_.desktop.onMessageBox = [&] {
        controller.EscapeKeyPressed();
        EXPECT_FALSE(controller.CloseRequest());
        EXPECT_FALSE(controller.Closed());
    };
    EXPECT_TRUE(controller.CloseRequest());
    fake_.desktop.onMessageBox = nullptr;
    EXPECT_TRUE(controller.CloseRequest());
    controller.EscapeKeyPressed();
    EXPECT_EQ(fake_.log, (CallLog{"AskExitPassword", "MessageBox [Course] Information [Bye\r\n]",
                                  "Close", "RemoveContentScheme Folivra"}));
}

TEST_F(ClosingTest, TheHotKeyAsksTheWindowToCloseInTheOrdinaryWay) {
    ReaderController& controller = Open(kAsk + "ONCLOSEPASSWORD=key\r\n");
    fake_.window.onClose = [&] { controller.CloseRequest(); };
    fake_.desktop.typedPassword = "no";
    controller.EscapeKeyPressed();
    EXPECT_FALSE(controller.Closed());
    fake_.desktop.typedPassword = "key";
    controller.EscapeKeyPressed();
    EXPECT_TRUE(controller.Closed());
    EXPECT_EQ(fake_.log, (CallLog{"Close", "AskExitPassword", "Close", "AskExitPassword",
                                  "RemoveContentScheme Folivra"}));
}

// At the end of the desktop session the close query decides; once it allows, the close handler
// has run before the window is asked to close, which then asks nothing more.
TEST_F(ClosingTest, TheSessionEndsOnlyWhenTheCloseQueryAllows) {
    ReaderController& controller = Open(kAsk + "ONCLOSEPASSWORD=key\r\n");
    fake_.desktop.typedPassword = "no";
    EXPECT_FALSE(controller.SessionEndQuery());
    EXPECT_EQ(fake_.log, CallLog{"AskExitPassword"});

    fake_.log.clear();
    fake_.desktop.typedPassword = "key";
    fake_.window.onClose = [&] { EXPECT_TRUE(controller.CloseRequest()); };
    EXPECT_TRUE(controller.SessionEndQuery());
    EXPECT_EQ(fake_.log, (CallLog{"AskExitPassword", "RemoveContentScheme Folivra", "Close"}));
    EXPECT_EQ(StoredLastPage(), "index.htm");
}

TEST_F(ClosingTest, AFailingPromptIsShownAndRefusesTheClose) {
    ReaderController& controller = Open(kAsk);
    fake_.desktop.onPrompt = [] { throw Error("prompt broke"); };
    EXPECT_FALSE(controller.CloseRequest());
    EXPECT_EQ(fake_.log,
              (CallLog{"AskExitPassword", "MessageBox [Course 1.0] Error [prompt broke.]"}));
    EXPECT_FALSE(controller.Closed());
}

struct StartUpCase {
    const char* name;
    std::string settings;
    CallLog expected;  // from the window settings' last call to the navigation
};

class ProtectionStartUpTest : public ReaderTest,
                              public ::testing::WithParamInterface<StartUpCase> {};

// After the toolbar, in this order: the Esc key, the right-button filter, and the text-selection
// option, which is set whatever its value; then the first navigation.
TEST_P(ProtectionStartUpTest, InstallsEscAndTheProtectionOptionsBeforeTheFirstPage) {
    const StartUpCase& c = GetParam();
    Publish(c.settings + kWindow);
    ReaderController controller(fake_.Platform(), content_);
    controller.Create();
    const auto toolbarDone = std::find(fake_.log.begin(), fake_.log.end(), "SetBusy false");
    ASSERT_NE(toolbarDone, fake_.log.end());
    CallLog after;
    std::copy_if(toolbarDone + 1, fake_.log.end(), std::back_inserter(after),
                 [](const std::string& call) {
                     for (const char* step : {"RegisterEscHotKey", "InstallRightButtonFilter",
                                              "SetSelectionDisabled", "Navigate"}) {
                         if (call.rfind(step, 0) == 0) return true;
                     }
                     return false;
                 });
    EXPECT_EQ(after, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Closing, ProtectionStartUpTest,
    ::testing::Values(
        StartUpCase{"NoneSet", "", {"SetSelectionDisabled false", "Navigate Folivra:index.htm"}},
        StartUpCase{"AllOn",
                    "ONCLOSEESC=true\r\nSECURITYMOUSE=true\r\nSECURITYCUT=true\r\n",
                    {"RegisterEscHotKey", "InstallRightButtonFilter", "SetSelectionDisabled true",
                     "Navigate Folivra:index.htm"}},
        StartUpCase{"AnyLetterCase",
                    "ONCLOSEESC=TRUE\r\nSECURITYMOUSE=True\r\nSECURITYCUT=tRUE\r\n",
                    {"RegisterEscHotKey", "InstallRightButtonFilter", "SetSelectionDisabled true",
                     "Navigate Folivra:index.htm"}},
        StartUpCase{"OtherValuesAreOff",
                    "ONCLOSEESC=yes\r\nSECURITYMOUSE=1\r\nSECURITYCUT=\r\n",
                    {"SetSelectionDisabled false", "Navigate Folivra:index.htm"}},
        StartUpCase{
            "EscOnly",
            "ONCLOSEESC=true\r\n",
            {"RegisterEscHotKey", "SetSelectionDisabled false", "Navigate Folivra:index.htm"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace folivra::testing
