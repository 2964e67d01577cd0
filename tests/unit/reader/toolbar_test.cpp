/*
 * Tests how ReaderController sets up the toolbar and banner from published settings, by reading
 * the call log that the fake platform records. Each test publishes its own settings in front of
 * kWindow and the hidden-toolbar settings, runs Create on a controller, then picks calls out of
 * fake_.log with Calls or ButtonCalls and compares them with expected lists. A start-up that
 * succeeds ends with a Navigate to the start page. One that fails ends with SetBusy false, then an
 * error MessageBox, and no navigation. Parameterised suites cover the switches, placements, bad
 * values and banner paths, and the last tests check conversion order and banner clicks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "reader_controller.h"
#include "reader_fixture.h"
#include "startup_values.h"
#include "text_helpers.h"
#include "text_rules.h"

namespace folivra::testing {
namespace {

// The window settings every test needs, as CRLF-ended KEY=value lines: TITLE and VERSION give the
// "Course 1.0" caption of error boxes and STARTPAGE the final "Navigate Folivra:index.htm".
const std::string kWindow =
    "TITLE=Course\r\nVERSION=1.0\r\nINTERFACESIZE=800x600\r\nINTERFACEBORDER=3\r\n"
    "STARTPAGE=index.htm\r\n";

// The lines of the log that start with one of the prefixes, in order.
CallLog Calls(const CallLog& log, std::initializer_list<std::string> prefixes) {
    // Keeps the log's order; rfind(p, 0) == 0 is a starts-with test, so "SetBanner" also picks
    // "SetBannerVisible" and "SetBannerHint".
    CallLog picked;
    std::copy_if(log.begin(), log.end(), std::back_inserter(picked), [&](const std::string& call) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const std::string& p) { return call.rfind(p, 0) == 0; });
    });
    return picked;
}

// Every call for button n, without the button number.
CallLog ButtonCalls(const CallLog& log, int n) {
    CallLog picked;
    for (const std::string& call : log) {
        // Calls with no space carry no button number and are skipped, as is anything not starting
        // with "SetButton" (so "RepaintButton n" is never picked).
        const std::size_t space = call.find(' ');
        if (space == std::string::npos || call.rfind("SetButton", 0) != 0) continue;
        const std::string rest = call.substr(space + 1);
        const std::string number = std::to_string(n);
        // The number must be the whole rest or be followed by a space, so n = 1 does not pick
        // "SetButtonIcon 12 5". Example: "SetButtonIcon 4 61" with n = 4 gives rest "4 61", and
        // the result is "SetButtonIcon" + " 61".
        if (rest == number || rest.rfind(number + " ", 0) == 0) {
            picked.push_back(call.substr(0, space) + rest.substr(number.size()));
        }
    }
    return picked;
}

// Fixture whose controller_ is built on the fake platform and content_ of ReaderTest, so every
// call it makes lands in fake_.log.
class ToolbarTest : public ReaderTest {
  protected:
    // Publishes the settings in front of a working window and hidden toolbar (the first value
    // of a key wins) and runs the window's construction.
    void Start(const std::string& settings, std::vector<StoreFile> files = {}) {
        // The test's own settings come first so they override the same keys in kWindow and
        // HiddenToolbarSettings().
        Publish(settings + kWindow + HiddenToolbarSettings(), std::move(files));
        controller_.Create();
    }
    ReaderController controller_{fake_.Platform(), content_};
};

TEST_F(ToolbarTest, ConfiguresEachButtonInOrderBetweenBusyAndReady) {
    // Button 1 is visible with icon 12, tag 0 and caption "Back". $00C08000 is hexadecimal
    // 0xC08000, i.e. 12615680, and clRed becomes text colour 255.
    Start(
        "TOOLBARVISIBLE=true|true|true\r\nTOOLBARCOLORBACK=$00C08000\r\nTOOLBARCOLORTEXT=clRed\r\n"
        "BUTTON1=true|12|0|Back\r\nBANNERSCOLOR=clBtnFace\r\nBANNERSTEXT=Visit us\r\n");
    // The toolbar is set while the cursor is busy, then each button in number order. Bounds 5,5
    // 60x60 and toolbar size 70x70 follow from the 60x60 button size plus a 5 margin on each side.
    // Button 2 comes from the hidden-toolbar settings and is made invisible.
    const CallLog expectedStart = {
        "SetBusy true",
        "SetToolbarVisible true",
        "SetToolbarColor 12615680",
        "SetToolbarDock Top",
        "SetButtonVisible 1 true",
        "SetButtonIcon 1 12",
        "SetButtonCaption 1 [Back]",
        "SetButtonHint 1 [Back]",
        "SetButtonTag 1 0",
        "SetButtonBounds 1 5,5 60x60",
        "SetToolbarSize 70x70",
        "SetButtonTextColor 1 255",
        "RepaintButton 1",
        "SetButtonVisible 2 false",
    };
    const auto busy = std::find(fake_.log.begin(), fake_.log.end(), "SetBusy true");
    // Guards the slice below: if "SetBusy true" is missing, busy is end() and the distance is 0,
    // so the test stops here instead of reading past the log.
    ASSERT_GE(fake_.log.end() - busy, static_cast<long>(expectedStart.size()));
    EXPECT_EQ(CallLog(busy, busy + static_cast<long>(expectedStart.size())), expectedStart);
    // Button 12 is the last one repainted. The banner stays hidden although its colour and hint
    // are still set. The busy cursor is released before selection and network are set and the
    // start page is navigated to.
    const CallLog expectedEnd = {
        "RepaintButton 12",           "DockBannerAbovePage",      "SetBannerVisible false",
        "SetBannerColor -2147483633", "SetBannerHint [Visit us]", "SetBusy false",
        "SetSelectionDisabled false", "SetNetworkAllowed false",  "Navigate Folivra:index.htm"};
    EXPECT_EQ(CallLog(fake_.log.end() - static_cast<long>(expectedEnd.size()), fake_.log.end()),
              expectedEnd);
}

// toolbarVisible holds three switches, toolbar|icons|captions; button holds a BUTTONn value,
// visible|icon|tag|caption.
struct SwitchCase {
    const char* name;
    const char* toolbarVisible;
    const char* button;
    CallLog expected;  // the button's calls apart from bounds and colour
};

class ToolbarSwitchTest : public ToolbarTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ToolbarSwitchTest, ShowsIconsAndCaptionsAsTheSwitchesSay) {
    const SwitchCase& c = GetParam();
    Start(std::string("TOOLBARVISIBLE=") + c.toolbarVisible + "\r\nBUTTON4=" + c.button + "\r\n");
    CallLog calls = ButtonCalls(fake_.log, 4);
    // Bounds and text colour depend on placement and colour settings, not on the switches, so they
    // are dropped before comparing.
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string& call) {
                                   return call.rfind("SetButtonBounds", 0) == 0 ||
                                          call.rfind("SetButtonTextColor", 0) == 0;
                               }),
                calls.end());
    EXPECT_EQ(calls, c.expected);
    // Start-up still reached navigation, so none of these values caused a conversion error.
    EXPECT_EQ(fake_.log.back(), "Navigate Folivra:index.htm");
}

INSTANTIATE_TEST_SUITE_P(
    Toolbar, ToolbarSwitchTest,
    ::testing::Values(
        SwitchCase{"AllOn",
                   "true|true|true",
                   "true|61|5|Size",
                   {"SetButtonVisible true", "SetButtonIcon 61", "SetButtonCaption [Size]",
                    "SetButtonHint [Size]", "SetButtonTag 5"}},
        SwitchCase{"AnyLetterCase",
                   "TRUE|True|true",
                   "TRUE|61|5|Size",
                   {"SetButtonVisible true", "SetButtonIcon 61", "SetButtonCaption [Size]",
                    "SetButtonHint [Size]", "SetButtonTag 5"}},
        // The icon field is not read at all, so it need not be an integer.
        SwitchCase{"IconsOff",
                   "true|false|true",
                   "true|none|5|Size",
                   {"SetButtonVisible true", "SetButtonIcon -1", "SetButtonCaption [Size]",
                    "SetButtonHint [Size]", "SetButtonTag 5"}},
        SwitchCase{"CaptionsOff",
                   "true|true|false",
                   "true|61|5|Size",
                   {"SetButtonVisible true", "SetButtonIcon 61", "SetButtonCaption []",
                    "SetButtonHint []", "SetButtonTag 5"}},
        SwitchCase{"YesAndOneAreOff",
                   "true|yes|1",
                   "yes|61|5|Size",
                   {"SetButtonVisible false", "SetButtonIcon -1", "SetButtonCaption []",
                    "SetButtonHint []", "SetButtonTag 5"}},
        // A hidden toolbar still configures its buttons.
        SwitchCase{"ToolbarHidden",
                   "false|true|true",
                   "true|9|13|Back",
                   {"SetButtonVisible true", "SetButtonIcon 9", "SetButtonCaption [Back]",
                    "SetButtonHint [Back]", "SetButtonTag 13"}},
        SwitchCase{
            "CaptionWithEightBitText",
            "true|true|true",
            "true|-1|9|Informaci\xF3n",
            {"SetButtonVisible true", "SetButtonIcon -1", "SetButtonCaption [Informaci\xF3n]",
             "SetButtonHint [Informaci\xF3n]", "SetButtonTag 9"}}),
    [](const auto& info) { return info.param.name; });

// placement is the TOOLBARPLACEMENT code, size the "WxH" TOOLBARSIZE, dock the expected
// SetToolbarDock argument, and toolbarSize the last SetToolbarSize argument.
struct PlacementCase {
    const char* name;
    const char* placement;
    const char* size;
    const char* dock;
    CallLog bounds;  // of buttons 1 to 3
    const char* toolbarSize;
};

class PlacementTest : public ToolbarTest, public ::testing::WithParamInterface<PlacementCase> {};

// Buttons 2 is hidden and keeps its slot: positions depend on the button's number alone.
TEST_P(PlacementTest, DocksTheToolbarAndLaysOutTheButtons) {
    const PlacementCase& c = GetParam();
    Start(std::string("TOOLBARPLACEMENT=") + c.placement + "\r\nTOOLBARSIZE=" + c.size +
          "\r\nBUTTON1=true|1|0|A\r\nBUTTON2=false|5|9|Info\r\nBUTTON3=true|3|1|C\r\n");
    EXPECT_EQ(Calls(fake_.log, {"SetToolbarDock"}),
              CallLog{std::string("SetToolbarDock ") + c.dock});
    const CallLog bounds = Calls(fake_.log, {"SetButtonBounds"});
    // Each of the 12 buttons gets bounds, hidden ones included.
    ASSERT_EQ(bounds.size(), 12u);
    EXPECT_EQ(CallLog(bounds.begin(), bounds.begin() + 3), c.bounds);
    EXPECT_EQ(Calls(fake_.log, {"SetToolbarSize"}).back(),
              std::string("SetToolbarSize ") + c.toolbarSize);
}

// Codes 0 and 1 lay buttons out in a row: x = 5 + (n-1)*width, so 48x40 gives 5, 53, 101. Codes 2
// and 3 make a column: y = 5 + (n-1)*height, giving 5, 45, 85. Any other code docks at the top as
// a row. The toolbar is the button size plus 10 in both directions, e.g. 58x50.
INSTANTIATE_TEST_SUITE_P(
    Toolbar, PlacementTest,
    ::testing::Values(PlacementCase{"Top",
                                    "0",
                                    "60x60",
                                    "Top",
                                    {"SetButtonBounds 1 5,5 60x60", "SetButtonBounds 2 65,5 60x60",
                                     "SetButtonBounds 3 125,5 60x60"},
                                    "70x70"},
                      PlacementCase{"Bottom",
                                    "1",
                                    "60x60",
                                    "Bottom",
                                    {"SetButtonBounds 1 5,5 60x60", "SetButtonBounds 2 65,5 60x60",
                                     "SetButtonBounds 3 125,5 60x60"},
                                    "70x70"},
                      PlacementCase{"LeftColumn",
                                    "2",
                                    "48x40",
                                    "Left",
                                    {"SetButtonBounds 1 5,5 48x40", "SetButtonBounds 2 5,45 48x40",
                                     "SetButtonBounds 3 5,85 48x40"},
                                    "58x50"},
                      PlacementCase{"RightColumn",
                                    "3",
                                    "48x40",
                                    "Right",
                                    {"SetButtonBounds 1 5,5 48x40", "SetButtonBounds 2 5,45 48x40",
                                     "SetButtonBounds 3 5,85 48x40"},
                                    "58x50"},
                      PlacementCase{"OtherStaysAtTheTop",
                                    "7",
                                    "48x40",
                                    "Top",
                                    {"SetButtonBounds 1 5,5 48x40", "SetButtonBounds 2 53,5 48x40",
                                     "SetButtonBounds 3 101,5 48x40"},
                                    "58x50"},
                      PlacementCase{"NegativeStaysAtTheTop",
                                    "-1",
                                    "60x60",
                                    "Top",
                                    {"SetButtonBounds 1 5,5 60x60", "SetButtonBounds 2 65,5 60x60",
                                     "SetButtonBounds 3 125,5 60x60"},
                                    "70x70"}),
    [](const auto& info) { return info.param.name; });

// Named colours match in any letter case, and $, 0x and plain decimal integers all give the same
// value, e.g. 0xC08000 = 12615680.
TEST_F(ToolbarTest, ColourIdentifiersAndIntegersAreAccepted) {
    const struct {
        const char* written;
        std::int32_t color;
    } cases[] = {
        {"clBtnFace", -2147483633}, {"CLBTNFACE", -2147483633}, {"$00C08000", 12615680},
        {"12615680", 12615680},     {"0x00C08000", 12615680},
    };
    for (const auto& c : cases) {
        // Clearing the log and building a new controller for each case keeps each case's
        // SetToolbarColor call apart from the others.
        fake_.log.clear();
        Publish(std::string("TOOLBARCOLORBACK=") + c.written + "\r\n" + kWindow +
                HiddenToolbarSettings());
        ReaderController controller(fake_.Platform(), content_);
        controller.Create();
        EXPECT_EQ(Calls(fake_.log, {"SetToolbarColor"}),
                  CallLog{"SetToolbarColor " + std::to_string(c.color)})
            << c.written;
    }
}

struct BadValueCase {
    const char* name;
    const char* settings;
    const char* message;
};

class ToolbarBadValueTest : public ToolbarTest,
                            public ::testing::WithParamInterface<BadValueCase> {};

// A value that does not convert ends the setup at its step: one error box, drawing and cursor
// given back, no navigation.
TEST_P(ToolbarBadValueTest, ShowsTheConversionErrorAndReleasesTheWindow) {
    Start(GetParam().settings);
    const CallLog busy = Calls(fake_.log, {"SetBusy"});
    // The message box caption is built from TITLE and VERSION in kWindow.
    EXPECT_EQ(busy, (CallLog{"SetBusy true", "SetBusy false"}));
    ASSERT_GE(fake_.log.size(), 2u);
    EXPECT_EQ(fake_.log.back(),
              std::string("MessageBox [Course 1.0] Error [") + GetParam().message + "]");
    EXPECT_EQ(*(fake_.log.end() - 2), "SetBusy false");
    EXPECT_TRUE(Calls(fake_.log, {"Navigate"}).empty());
}

// An empty value, a missing third field (BUTTON12=true|1) and a size without height all report ''.
// An icon is only converted while the icons switch is on. "60X60" is converted whole because only
// a lower-case x splits a size.
INSTANTIATE_TEST_SUITE_P(
    Toolbar, ToolbarBadValueTest,
    ::testing::Values(
        BadValueCase{"ColourWord", "TOOLBARCOLORBACK=blue\r\n",
                     "'blue' is not a valid integer value."},
        BadValueCase{"PlacementEmpty", "TOOLBARPLACEMENT=\r\n", "'' is not a valid integer value."},
        BadValueCase{"IconNotANumber", "TOOLBARVISIBLE=true|true|true\r\nBUTTON5=true|x|1|A\r\n",
                     "'x' is not a valid integer value."},
        BadValueCase{"CommandMissing", "BUTTON12=true|1\r\n", "'' is not a valid integer value."},
        BadValueCase{"SizeUpperCaseX", "TOOLBARSIZE=60X60\r\n",
                     "'60X60' is not a valid integer value."},
        BadValueCase{"SizeWithoutHeight", "TOOLBARSIZE=60\r\n", "'' is not a valid integer value."},
        BadValueCase{"TextColour", "TOOLBARCOLORTEXT=dark\r\n",
                     "'dark' is not a valid integer value."},
        // Converted even while the banner is hidden.
        BadValueCase{"BannerColourOfHiddenBanner", "BANNERSCOLOR=clNothing\r\n",
                     "'clNothing' is not a valid integer value."}),
    [](const auto& info) { return info.param.name; });

// Start-up converts the values in the order of StartUpValues, the list folivra-pack check walks:
// with every value from the i-th on broken, each with its own text, start-up stops at the i-th.
TEST_F(ToolbarTest, StopsAtTheFirstBrokenValueOfTheSharedList) {
    // The good settings alone give the list: 4 values, then 12 buttons with 2 values each (icon
    // and tag), then 2 more and 1 more, 31 in all.
    const std::string good = kWindow + HiddenToolbarSettings();
    const std::vector<StartUpValue> values = StartUpValues(SettingsDocument(SplitLines(good)));
    ASSERT_EQ(values.size(), 4u + 12u * 2u + 2u + 1u);
    // For every start position, every value from first onward is broken, each with its own text
    // "bad<i>", so the message shows which value conversion stopped at.
    for (std::size_t first = 0; first < values.size(); ++first) {
        // Keyed by setting name, so both values of one button end up on the same BUTTONn line.
        // Being a map, the lines come out in key order, not list order, which shows that the stop
        // depends on conversion order, not on where lines appear.
        std::map<std::string, std::string> lines;  // key to its broken line
        for (std::size_t i = first; i < values.size(); ++i) {
            const StartUpValue& v = values[i];
            const std::string bad = "bad" + std::to_string(i);
            std::string& line = lines[v.key];
            if (v.button == 0) {
                line = v.key + "=" + bad;
            } else {
                // A button line starts as hidden, icon -1, tag 0, empty caption. Each pass keeps
                // its current icon and tag fields and overwrites only the field for this value:
                // field 2 for the icon, field 3 for the tag.
                if (line.empty()) line = v.key + "=false|-1|0|";
                const int field = v.kind == StartUpValueKind::ButtonIcon ? 2 : 3;
                std::vector<std::string> fields = {"false",
                                                   FieldAt(line.substr(v.key.size() + 1), '|', 2),
                                                   FieldAt(line.substr(v.key.size() + 1), '|', 3)};
                fields[static_cast<std::size_t>(field - 1)] = bad;
                line = v.key + "=" + fields[0] + "|" + fields[1] + "|" + fields[2] + "|";
            }
        }
        std::string broken;
        for (const auto& [key, line] : lines) broken += line + "\r\n";
        fake_.log.clear();
        // The broken lines come before the good settings, so their values win.
        Publish(broken + good);
        ReaderController controller(fake_.Platform(), content_);
        controller.Create();
        ASSERT_FALSE(fake_.log.empty());
        // where names the value in the failure output.
        EXPECT_EQ(fake_.log.back(), "MessageBox [Course 1.0] Error ['bad" + std::to_string(first) +
                                        "' is not a valid integer value.]")
            << values[first].where;
    }
}

TEST_F(ToolbarTest, BannerPictureIsWrittenToTheTemporaryFolderLoadedAndKept) {
    // A visible banner's picture is copied from the store to the temporary folder under its file
    // name only, loaded from there, and left on disk. clWhite becomes 16777215, and the hint is
    // empty because no BANNERSTEXT is given.
    Start("BANNERSVISIBLE=true\r\nBANNERSSELECTED=banners/top.gif\r\nBANNERSCOLOR=clWhite\r\n",
          {{"banners/top.gif", "GIF89a"}});
    const std::string path = TempFolder() + "top.gif";
    EXPECT_EQ(Calls(fake_.log, {"SetBanner", "LoadBanner", "DockBanner"}),
              (CallLog{"DockBannerAbovePage", "SetBannerVisible true", "SetBannerColor 16777215",
                       "SetBannerHint []", "LoadBannerPicture " + path + " holding [GIF89a]"}));
    EXPECT_EQ(fake_.log.back(), "Navigate Folivra:index.htm");
    const std::vector<std::string> stray = StrayFiles();
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_EQ(std::filesystem::path(stray[0]).filename(), "top.gif");
    EXPECT_TRUE(InTemporaryFolder(stray[0])) << stray[0];
}

TEST_F(ToolbarTest, HiddenBannerLoadsNoPicture) {
    // BANNERSVISIBLE is not set here, so the banner stays hidden and the picture is neither
    // written nor loaded.
    Start("BANNERSSELECTED=banners/top.gif\r\n", {{"banners/top.gif", "GIF89a"}});
    EXPECT_TRUE(Calls(fake_.log, {"LoadBannerPicture"}).empty());
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

struct BannerCase {
    const char* name;
    const char* selected;
    const char* loadError;  // what the picture loader says, or ""
    CallLog tail;           // the last calls; {temp} stands for the temporary folder
};

class BannerTest : public ToolbarTest, public ::testing::WithParamInterface<BannerCase> {};

// Whatever the store path says, no file is written outside the temporary folder, and the window
// is given back before the error shows.
TEST_P(BannerTest, RefusesWhatCannotBeShownWithoutLeavingTheTemporaryFolder) {
    const BannerCase& c = GetParam();
    // Set before Start so the fake loader fails (or, with "", succeeds) during Create.
    fake_.toolbar.loadError = c.loadError;
    Start(std::string("BANNERSVISIBLE=true\r\nBANNERSSELECTED=") + c.selected + "\r\n",
          {{"banners/top.gif", "GIF89a"}});
    CallLog tail;
    for (const std::string& line : c.tail) {
        std::string expanded = line;
        if (const auto at = expanded.find("{temp}"); at != std::string::npos) {
            // Only the first "{temp}" is replaced; 6 is its length.
            expanded.replace(at, 6, TempFolder());
        }
        tail.push_back(expanded);
    }
    ASSERT_GE(fake_.log.size(), tail.size());
    EXPECT_EQ(CallLog(fake_.log.end() - static_cast<long>(tail.size()), fake_.log.end()), tail);
    for (const std::string& file : StrayFiles()) EXPECT_TRUE(InTemporaryFolder(file)) << file;
}

// A path missing from the store still writes and loads an empty file. The name is taken after the
// last '/': with no slash it is empty, and "..", or a name with backslashes, cannot be created. An
// absolute path keeps only "top.gif", and with no loader error start-up reaches navigation.
INSTANTIATE_TEST_SUITE_P(
    Toolbar, BannerTest,
    ::testing::Values(
        BannerCase{"NotInTheStoreWritesAnEmptyFile",
                   "banners/gone.gif",
                   "Bitmap image is not valid",
                   {"LoadBannerPicture {temp}gone.gif holding []", "SetBusy false",
                    "MessageBox [Course 1.0] Error [Bitmap image is not valid.]"}},
        BannerCase{"NoSlash",
                   "top.gif",
                   "",
                   {"SetBannerHint []", "SetBusy false",
                    "MessageBox [Course 1.0] Error [Cannot create file \"{temp}\".]"}},
        BannerCase{"DotDot",
                   "banners/..",
                   "",
                   {"SetBannerHint []", "SetBusy false",
                    "MessageBox [Course 1.0] Error [Cannot create file \"{temp}..\".]"}},
        BannerCase{"BackslashInName",
                   "banners/..\\..\\escape.gif",
                   "",
                   {"SetBannerHint []", "SetBusy false",
                    "MessageBox [Course 1.0] Error [Cannot create file "
                    "\"{temp}..\\..\\escape.gif\".]"}},
        BannerCase{"AbsolutePathKeepsOnlyTheName",
                   "/tmp/top.gif",
                   "",
                   {"LoadBannerPicture {temp}top.gif holding []", "SetBusy false",
                    "SetSelectionDisabled false", "SetNetworkAllowed false",
                    "Navigate Folivra:index.htm"}},
        BannerCase{"UnknownExtension",
                   "banners/top.xyz",
                   "Unknown picture file extension (.xyz)",
                   {"LoadBannerPicture {temp}top.xyz holding []", "SetBusy false",
                    "MessageBox [Course 1.0] Error [Unknown picture file extension (.xyz)]"}}),
    [](const auto& info) { return info.param.name; });

// A link to the web or to mail opens on the desktop and the publication stays on screen; with an
// exit password it opens nothing. Any other link is navigated to as written.
TEST_F(ToolbarTest, BannerClickOpensWebLinksOnTheDesktopAndNavigatesToTheRest) {
    // settings adds to the window settings, and calls is the whole log of one click.
    struct Case {
        std::string settings;
        CallLog calls;
    };
    // http, https in any case and mailto links open on the desktop unless ONCLOSEPASSWORDSHOW is
    // true. Folivra: links are navigated either way, and an empty link navigates to an empty
    // target.
    const Case cases[] = {
        {"BANNERSLINK=http://example.com/Offer.htm\r\n",
         {"OpenOnDesktop http://example.com/Offer.htm"}},
        {"BANNERSLINK=HTTPS://example.com/\r\n", {"OpenOnDesktop HTTPS://example.com/"}},
        {"BANNERSLINK=mailto:shop@example.com\r\n", {"OpenOnDesktop mailto:shop@example.com"}},
        {"BANNERSLINK=http://example.com/\r\nONCLOSEPASSWORDSHOW=true\r\n", {}},
        {"BANNERSLINK=Folivra:pages/offer.htm\r\n", {"Navigate Folivra:pages/offer.htm"}},
        {"BANNERSLINK=Folivra:pages/offer.htm\r\nONCLOSEPASSWORDSHOW=true\r\n",
         {"Navigate Folivra:pages/offer.htm"}},
        {"", {"Navigate "}},
    };
    for (const Case& c : cases) {
        // Start runs Create again on the same controller_ for each case; the log is cleared
        // afterwards so only the click's calls are compared.
        Start(c.settings);
        fake_.log.clear();
        controller_.OnBannerClick();
        EXPECT_EQ(fake_.log, c.calls) << c.settings;
        EXPECT_EQ(controller_.CurrentPagePath(), "index.htm");
    }

    fake_.log.clear();
    // The last case left the link empty, so the click tries "Navigate " and the refusal shows as
    // an error box.
    fake_.browser.failNavigate = true;
    controller_.OnBannerClick();
    EXPECT_EQ(fake_.log,
              (CallLog{"Navigate ", "MessageBox [Course 1.0] Error [navigation refused.]"}));
}

}  // namespace
}  // namespace folivra::testing
