/*
 * Drives ReaderController's navigation callbacks against the fake platform. It checks which
 * targets are cancelled and which open on the desktop, how the current page path and number are
 * taken from a completed URL, when the movie check prepares a copy, and what the diagnostics
 * caption shows. NavigationTest publishes one fixed settings document with three store files,
 * creates the controller and then clears the shared call log, so each test sees only the calls it
 * causes. Commit and Load imitate the engine's order of events: Commit sets the browser's location
 * and reports NavigateComplete, and Load adds DocumentComplete after it. Calls filters that log by
 * prefix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content_scheme.h"
#include "environment.h"
#include "reader_controller.h"
#include "reader_fixture.h"

namespace folivra::testing {
namespace {

// The page list maps start.htm to 7, pages/intro.htm to 2 and a path under the DIR folder to 3.
// twice.htm appears twice (4 and 5) to test duplicates, and bad.htm holds a non-number for the
// error path.
constexpr const char* kSettings =
    "TITLE=Course\r\nVERSION=1.0\r\nINTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n"
    "STARTPAGE=start.htm\r\nDIR=D:\\Books\r\n"
    "##### PAGES #####\r\nstart.htm|7|\r\npages/intro.htm|2|\r\nD:\\Books\\Pages\\Two.htm|3|\r\n"
    "twice.htm|4|\r\ntwice.htm|5|\r\nbad.htm|x|\r\n##### END #####\r\n";

class NavigationTest : public ReaderTest {
  protected:
    // extra: settings that win over the usual ones.
    void Start(const std::vector<std::string>& arguments = {}, const std::string& extra = "") {
        // The command-line arguments must be in place before Create runs.
        fake_.desktop.arguments = arguments;
        // Only lesson.htm embeds a movie, so only it makes the controller prepare a temporary
        // copy; start.htm is the publication's start page.
        Publish(extra + kSettings + HiddenToolbarSettings(),
                {{"start.htm", "<p>start</p>"},
                 {"lesson.htm", "<embed src=\"media/m.swf\">"},
                 {"media/m.swf", "FWS"}});
        controller_.Create();
        // Clearing here drops the start-up calls, so assertions see only what the test itself
        // triggers.
        fake_.log.clear();
    }
    // The engine has committed a new top-level document.
    void Commit(const std::string& url) {
        // Location and document are set before the event, so the handler reads the state the
        // engine would have committed.
        fake_.browser.locationUrl = url;
        fake_.browser.hasDocument = true;
        controller_.NavigateComplete(NavigationLevel::TopLevel, url);
    }
    void Load(const std::string& url) {
        Commit(url);
        // DocumentComplete follows NavigateComplete, as the engine reports them.
        controller_.DocumentComplete(NavigationLevel::TopLevel, url);
    }
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> calls;
        // rfind(prefix, 0) == 0 is a starts-with test; e.g. the prefix "Navigate" keeps "Navigate
        // Folivra:x" and drops "SetCaption ...".
        std::copy_if(fake_.log.begin(), fake_.log.end(), std::back_inserter(calls),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return calls;
    }

    // fake_ and content_ belong to the base fixture, so they are built before this member, which
    // is initialised from them.
    ReaderController controller_{fake_.Platform(), content_};
};

// onScreen is the browser's location when BeforeNavigate runs, target is the requested address,
// and cancelled is the expected outcome.
struct CancelCase {
    const char* onScreen;
    const char* target;
    bool cancelled;
};

// By the cases, the comparison ignores case on both sides. A target that differs only by a
// fragment is not cancelled. "about:blank" on screen matches the target "Folivra:blank". An empty
// location matches only the bare "Folivra:". Each case is checked at both levels with the same
// expectation.
TEST_F(NavigationTest, CancelsOnlyATopLevelTargetNamedLikeThePageOnScreen) {
    Start();
    const std::string copy = "Folivra:" + TempFolder() + "lesson.htm";
    const std::vector<CancelCase> cases = {
        {"Folivra:intro.htm", "Folivra:intro.htm", true},
        {"Folivra:intro.htm", "Folivra:INTRO.HTM", true},
        {"folivra:Intro.htm", "Folivra:intro.htm", true},
        {"Folivra:docs/intro.htm", "Folivra:docs/intro.htm", false},
        {"Folivra:docs/intro.htm", "Folivra:intro.htm", true},
        {"Folivra:docs\\intro.htm", "Folivra:intro.htm", true},
        {copy.c_str(), "Folivra:lesson.htm", true},
        {"Folivra:D:\\Books\\intro.htm", "Folivra:D:\\Books\\intro.htm", true},
        {"Folivra:a.htm", "Folivra:b.htm", false},
        {"Folivra:a.htm", "Folivra:a.htm#part2", false},
        {"about:blank", "Folivra:blank", true},
        {"", "Folivra:index.htm", false},
        {"", "Folivra:", true},
    };
    for (const CancelCase& c : cases) {
        fake_.browser.locationUrl = c.onScreen;
        for (const NavigationLevel level : {NavigationLevel::TopLevel, NavigationLevel::Frame}) {
            bool cancel = false;
            controller_.BeforeNavigate(level, c.target, cancel);
            EXPECT_EQ(cancel, c.cancelled) << c.onScreen << " -> " << c.target;
        }
        bool cancel = true;  // a cancel set before is never cleared
        controller_.BeforeNavigate(NavigationLevel::TopLevel, c.target, cancel);
        EXPECT_TRUE(cancel);
    }
    // Deciding to cancel neither changes the current page nor makes any platform call.
    EXPECT_EQ(controller_.CurrentPagePath(), "start.htm");
    EXPECT_TRUE(fake_.log.empty());
}

// Every address by what it leads to: the publication and what a page makes itself pass (then the
// rule above decides); the web and mail open on the desktop from the top level and are refused in
// frames unless the author allows the network; everything else is refused everywhere.
TEST_F(NavigationTest, LinksLeavingThePublicationOpenOnTheDesktopOrAreRefused) {
    // One row per target, holding the expected cancel flags for each level and setting, and
    // whether a top-level request hands the target to the desktop.
    struct Case {
        const char* target;
        // cancelled at the top level and in a frame, without and with ALLOWNETWORK
        bool topLevel, frame, frameWithNetwork;
        bool opensOnDesktop;  // from the top level, unless an exit password is set
    };
    // Publication, about, data and blob targets pass everywhere. http and https open on the
    // desktop and pass in frames only with ALLOWNETWORK. mailto opens on the desktop but stays
    // refused in frames. ws and wss pass in frames with the network allowed but never open on the
    // desktop. Every other scheme is refused at both levels.
    const Case cases[] = {
        {"Folivra:pages/intro.htm", false, false, false, false},
        {"about:blank", false, false, false, false},
        {"about:srcdoc", false, false, false, false},
        {"data:text/html,<p>x</p>", false, false, false, false},
        {"blob:folivra://x/0b7c", false, false, false, false},
        {"http://127.0.0.1/", true, true, false, true},
        {"HTTPS://example.com/a.htm", true, true, false, true},
        {"mailto:ann@example.com", true, true, true, true},
        {"ws://127.0.0.1:8080/", true, true, false, false},
        {"wss://example.com/", true, true, false, false},
        {"qrc:/player/LICENSE_MIT", true, true, true, false},
        {"file:///etc/passwd", true, true, true, false},
        {"chrome://crash", true, true, true, false},
        {"javascript:alert(1)", true, true, true, false},
        {"ftp://example.com/", true, true, true, false},
        {"no-scheme.htm", true, true, true, false},
    };
    // Three runs: the usual settings, network allowed, and an exit password; the first letter of
    // extra tells them apart.
    for (const char* extra : {"", "ALLOWNETWORK=true\r\n", "ONCLOSEPASSWORDSHOW=true\r\n"}) {
        const bool network = extra[0] == 'A';
        const bool password = extra[0] == 'O';
        // Start publishes again and calls Create on the same controller, so each run's settings
        // take effect.
        Start({}, extra);
        fake_.browser.locationUrl = "Folivra:start.htm";
        for (const Case& c : cases) {
            fake_.log.clear();
            bool cancel = false;
            controller_.BeforeNavigate(NavigationLevel::TopLevel, c.target, cancel);
            EXPECT_EQ(cancel, c.topLevel) << extra << c.target;
            const CallLog opened{std::string("OpenOnDesktop ") + c.target};
            // A desktop open is expected only from the top level and only when no exit password is
            // set.
            EXPECT_EQ(fake_.log, c.opensOnDesktop && !password ? opened : CallLog{})
                << extra << c.target;
            fake_.log.clear();
            cancel = false;
            controller_.BeforeNavigate(NavigationLevel::Frame, c.target, cancel);
            EXPECT_EQ(cancel, network ? c.frameWithNetwork : c.frame) << extra << c.target;
            // A frame request never calls the platform, whether it is cancelled or not.
            EXPECT_TRUE(fake_.log.empty()) << extra << c.target;
        }
        EXPECT_EQ(controller_.CurrentPagePath(), "start.htm");
    }
}

TEST_F(NavigationTest, TheAuthorsKeyAloneLetsPagesReachTheNetwork) {
    // Only the value "true", in any case, allows the network; "yes" and an empty value do not.
    for (const auto& [extra, allowed] : {std::pair{"", false},
                                         {"ALLOWNETWORK=true\r\n", true},
                                         {"ALLOWNETWORK=True\r\n", true},
                                         {"ALLOWNETWORK=yes\r\n", false},
                                         {"ALLOWNETWORK=\r\n", false}}) {
        fake_.log.clear();
        Publish(std::string(extra) + kSettings + HiddenToolbarSettings());
        // Create is called again on the same controller for each setting, and each call logs its
        // own SetNetworkAllowed.
        controller_.Create();
        const auto set = std::find_if(fake_.log.begin(), fake_.log.end(), [](const auto& call) {
            return call.rfind("SetNetworkAllowed", 0) == 0;
        });
        ASSERT_NE(set, fake_.log.end());
        EXPECT_EQ(*set, allowed ? "SetNetworkAllowed true" : "SetNetworkAllowed false") << extra;
        // Before the first page is asked for.
        EXPECT_LT(set - fake_.log.begin(),
                  std::find(fake_.log.begin(), fake_.log.end(), "Navigate Folivra:start.htm") -
                      fake_.log.begin());
    }
}

// url is what DocumentComplete receives; path and number are the expected current page afterwards.
struct CompleteCase {
    const char* url;
    const char* path;
    std::int32_t number;
};

// The path is the URL's text between its first and second colon, so a drive letter ends it ("c")
// and a URL with no colon gives an empty path. An unknown path keeps the number from before. For
// twice.htm the first entry (4) is taken.
TEST_F(NavigationTest, DocumentCompleteTakesThePathAndLooksUpItsNumber) {
    Start();
    const std::vector<CompleteCase> cases = {
        {"Folivra:pages/intro.htm", "pages/intro.htm", 2},
        {"Folivra:Pages/Intro.htm", "Pages/Intro.htm", 7},  // list paths are lower case
        {"Folivra:pages/two.htm", "pages/two.htm", 3},      // DIR removed from the list's path
        {"Folivra:start.htm#part2", "start.htm#part2", 7},
        {"Folivra:c:\\temp\\x.htm", "c", 7},
        {"about:blank", "blank", 7},
        {"no colon", "", 7},
        {"Folivra:twice.htm", "twice.htm", 4},
    };
    for (const CompleteCase& c : cases) {
        // Every case starts from start.htm, number 7, so a case that finds nothing shows the
        // number is kept rather than reset.
        controller_.DocumentComplete(NavigationLevel::TopLevel, "Folivra:start.htm");
        ASSERT_EQ(controller_.CurrentPageNumber(), 7);
        controller_.DocumentComplete(NavigationLevel::TopLevel, c.url);
        EXPECT_EQ(controller_.CurrentPagePath(), c.path) << c.url;
        EXPECT_EQ(controller_.CurrentPageNumber(), c.number) << c.url;
    }
    // None of these paths raises a message, not even one missing from the list.
    EXPECT_TRUE(Calls("MessageBox").empty());
}

TEST_F(NavigationTest, FramesChangeNothing) {
    Start();
    Load("Folivra:pages/intro.htm");
    Commit("Folivra:start.htm");
    // The top-level commit of start.htm marks the movie check as done; the frame's completion
    // below must neither re-arm it nor change the page.
    ASSERT_TRUE(controller_.FlashHandled());
    controller_.DocumentComplete(NavigationLevel::Frame, "Folivra:start.htm");
    EXPECT_EQ(controller_.CurrentPagePath(), "pages/intro.htm");
    EXPECT_EQ(controller_.CurrentPageNumber(), 2);
    EXPECT_TRUE(controller_.FlashHandled());
}

// The number's error is shown, yet the path still becomes bad.htm, the number stays at the
// previous 7, and the movie check is re-armed.
TEST_F(NavigationTest, ABadPageNumberIsShownAndTheDocumentStillCompletes) {
    Start();
    Load("Folivra:start.htm");
    Load("Folivra:bad.htm");
    EXPECT_EQ(Calls("MessageBox"),
              std::vector<std::string>{"MessageBox [Course 1.0] Error ['x' is not a valid integer "
                                       "value.]"});
    EXPECT_EQ(controller_.CurrentPagePath(), "bad.htm");
    EXPECT_EQ(controller_.CurrentPageNumber(), 7);
    EXPECT_FALSE(controller_.FlashHandled());
}

TEST_F(NavigationTest, OnlyTheFirstNavigateCompleteOfALoadRunsTheFlashCheck) {
    Start();
    // Committing lesson.htm makes the controller write a copy of the page to the temporary folder
    // and navigate there once. The embedded movie lands directly in that folder without its media
    // subfolder.
    Commit("Folivra:lesson.htm");
    const std::string copy = "Folivra:" + TempFolder() + "lesson.htm";
    EXPECT_EQ(Calls("Navigate"), std::vector<std::string>{"Navigate " + copy});
    EXPECT_EQ(controller_.TemporaryPagePath(), "lesson.htm");
    EXPECT_TRUE(std::filesystem::exists(TempFolder() + "m.swf"));

    // The copy arrives before the page that embeds the movie completes: not examined again.
    Load(copy);
    // Still one navigation: the arriving copy is not prepared again.
    EXPECT_EQ(Calls("Navigate").size(), 1u);
    EXPECT_EQ(controller_.TemporaryPagePath(), "lesson.htm");
    // The text between the URL's first and second colon: on Windows up to the folder's drive.
    const std::string copyPath = TempFolder() + "lesson.htm";
    EXPECT_EQ(controller_.CurrentPagePath(), copyPath.substr(0, copyPath.find(':')));

    // A page without a movie clears the temporary page path.
    Load("Folivra:start.htm");
    EXPECT_EQ(controller_.TemporaryPagePath(), "");
    EXPECT_FALSE(controller_.FlashHandled());
}

// Even after DocumentComplete re-arms the check, loading the prepared copy triggers no second
// preparation or navigation.
TEST_F(NavigationTest, APreparedCopyIsNeverPreparedAgain) {
    Start();
    Commit("Folivra:lesson.htm");
    // The engine completes the page that embeds the movie first, which re-arms the check.
    controller_.DocumentComplete(NavigationLevel::TopLevel, "Folivra:lesson.htm");
    ASSERT_FALSE(controller_.FlashHandled());
    Load("Folivra:" + TempFolder() + "lesson.htm");
    EXPECT_EQ(Calls("Navigate").size(), 1u);
    EXPECT_EQ(controller_.TemporaryPagePath(), "lesson.htm");
}

TEST_F(NavigationTest, APreparationErrorIsShownNotThrown) {
    Start();
    // A folder with the copy's name makes the write fail.
    std::filesystem::create_directories(TempFolder() + "lesson.htm");  // in the copy's way
    Commit("Folivra:lesson.htm");
    // The failure becomes one message box, and no navigation to a copy follows.
    EXPECT_EQ(Calls("MessageBox").size(), 1u);
    EXPECT_TRUE(Calls("Navigate").empty());
}

// Where no temporary folder can be made (TMPDIR names a folder no one can write to), a
// publication without movies, skin or banner is read page after page without a message; only a
// page with a movie needs the folder, and its error says why.
TEST_F(NavigationTest, PagesWithoutAMovieNeverAskForTheTemporaryFolder) {
    const UnusableTempFolder unusable(Dir());
    Start();
    for (const char* url : {"Folivra:start.htm", "Folivra:pages/intro.htm", "Folivra:twice.htm",
                            "Folivra:start.htm"}) {
        Load(url);
    }
    EXPECT_TRUE(Calls("MessageBox").empty());
    // The last load was start.htm, whose number is 7.
    EXPECT_EQ(controller_.CurrentPageNumber(), 7);

    Load("Folivra:lesson.htm");
    ASSERT_EQ(Calls("MessageBox").size(), 1u);
    // The one error names the temporary folder as its cause.
    EXPECT_NE(Calls("MessageBox")[0].find("The temporary folder "), std::string::npos);
}

// With DEBUGMODE each top-level DocumentComplete appends a segment with the number, path and
// temporary page path; the frame's completion adds none. lesson.htm is not in the list, so its
// segment keeps 7.
TEST_F(NavigationTest, DiagnosticsCaptionGrowsByOneSegmentPerTopLevelDocument) {
    Start({"DEBUGMODE"});
    Load("Folivra:start.htm");
    Load("Folivra:lesson.htm");
    Load("Folivra:pages/intro.htm");
    controller_.DocumentComplete(NavigationLevel::Frame, "Folivra:frame.htm");
    EXPECT_EQ(fake_.window.Caption(),
              "Course 1.0"
              " - PaginaActual: 7 - PaginaWeb: start.htm - PaginaTemporal: "
              " - PaginaActual: 7 - PaginaWeb: lesson.htm - PaginaTemporal: lesson.htm"
              " - PaginaActual: 2 - PaginaWeb: pages/intro.htm - PaginaTemporal: ");
}

TEST_F(NavigationTest, DiagnosticsOnlyWithTheExactFirstArgument) {
    // Lower case, a second position and a trailing blank all fail to turn diagnostics on.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"debugmode"}, {"x", "DEBUGMODE"}, {"DEBUGMODE "}}) {
        fake_.log.clear();
        fake_.desktop.arguments = arguments;
        // Create is never called here; the completion alone must not set a caption.
        controller_.DocumentComplete(NavigationLevel::TopLevel, "Folivra:start.htm");
        EXPECT_TRUE(Calls("SetCaption").empty());
        EXPECT_FALSE(controller_.DiagnosticsMode());
    }
}

}  // namespace
}  // namespace folivra::testing
