// `folivra-pack check` reads the settings as the reader does: for every value that start-up
// reads, the reader's window shows what the shared settings function gives, and where start-up
// stops, the reader shows the error that check reports for that value.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "container_file.h"
#include "content_url.h"
#include "error.h"
#include "page_list.h"
#include "publication_check.h"
#include "reader_controller.h"
#include "reader_fixture.h"
#include "startup_values.h"
#include "text_helpers.h"
#include "window_files.h"

namespace folivra::testing {
namespace {

using pack::CheckFinding;
using pack::CheckSettings;
using pack::HasErrors;
using pack::Severity;
using pack::StoreOfPublication;

// A document that start-up accepts: a shown toolbar with icons, a shown banner and a skin.
std::string AcceptedSettings() {
    std::string settings =
        "TITLE=Course\r\nVERSION=1.0\r\nSTARTPAGE=index.htm\r\nINTERFACESIZE=800x600\r\n"
        "INTERFACEBORDER=1\r\nINTERFACESKIN=true\r\nINTERFACETHEME=c:\\skins\\blue.skn\r\n"
        "TOOLBARVISIBLE=true|true|true\r\nTOOLBARCOLORBACK=clBtnFace\r\nTOOLBARPLACEMENT=0\r\n"
        "TOOLBARSIZE=40x30\r\nTOOLBARCOLORTEXT=0\r\nBANNERSVISIBLE=true\r\nBANNERSCOLOR=$FF\r\n"
        "BANNERSSELECTED=images/top.gif\r\n";
    for (int n = 1; n <= 12; ++n) {
        settings += "BUTTON" + std::to_string(n) + "=true|" + std::to_string(n) + "|" +
                    std::to_string(n % 15) + "|B" + std::to_string(n) + "\r\n";
    }
    return settings +
           "##### PAGES #####\r\nindex.htm|0|\r\npages/intro.htm|1|\r\n##### END #####\r\n";
}

// What the window shows for a start-up value that converts, as the fake platform logs it; ""
// for the values whose effect is a choice rather than the number (border, placement).
std::string ShownAs(const StartUpValue& value) {
    const auto button = [&](const char* call, std::int32_t number) {
        return std::string(call) + " " + std::to_string(value.button) + " " +
               std::to_string(number);
    };
    switch (value.kind) {
        case StartUpValueKind::WindowSize: {
            const SizeValue size = StartUpSize(value);
            return "SetOuterHeight " + std::to_string(size.height);
        }
        case StartUpValueKind::ButtonSize: {
            const SizeValue size = StartUpSize(value);
            return "SetToolbarSize " + std::to_string(size.width + 10) + "x" +
                   std::to_string(size.height + 10);
        }
        case StartUpValueKind::ToolbarColour:
            return "SetToolbarColor " + std::to_string(StartUpNumber(value));
        case StartUpValueKind::ButtonIcon:
            return button("SetButtonIcon", StartUpNumber(value));
        case StartUpValueKind::ButtonCommand:
            return button("SetButtonTag", StartUpNumber(value));
        case StartUpValueKind::TextColour:
            return "SetButtonTextColor 1 " + std::to_string(StartUpNumber(value));
        case StartUpValueKind::BannerColour:
            return "SetBannerColor " + std::to_string(StartUpNumber(value));
        case StartUpValueKind::Border:
        case StartUpValueKind::Placement:
            StartUpNumber(value);
            return "";
    }
    return "";
}

bool Logged(const CallLog& log, const std::string& prefix) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.starts_with(prefix); });
}

class CheckReadsAsReader : public ReaderTest {};

TEST_F(CheckReadsAsReader, ForEveryStartUpValue) {
    // Each row's lines stand before the accepted document, so they win (first match).
    const std::vector<std::string> rows = {
        "",
        "TITLE=Another\r\nVERSION=2",
        "STARTPAGE=Pages\\Intro.htm",
        "INTERFACESIZE=1024x768",
        "INTERFACESIZE=800X600",
        "INTERFACESIZE=800x",
        "INTERFACEBORDER=$2",
        "INTERFACEBORDER=wide",
        "TOOLBARCOLORBACK=clRed",
        "TOOLBARCOLORBACK=reddish",
        "TOOLBARPLACEMENT=2",
        "TOOLBARPLACEMENT=left",
        "BUTTON3=true|0x10|1|Next",
        "BUTTON3=true|ten|1|Next",
        "TOOLBARVISIBLE=true|false|true\r\nBUTTON3=true|ten|1|Next",
        "BUTTON5=true|-1|+7|Find",
        "BUTTON5=true|-1||Find",
        "TOOLBARSIZE=32x20",
        "TOOLBARSIZE=32",
        "TOOLBARCOLORTEXT=$FF",
        "TOOLBARCOLORTEXT=x",
        "BANNERSCOLOR=clWindow",
        "BANNERSCOLOR=?",
        "INTERFACETHEME=Skins:Green.skn",
        "INTERFACETHEME=skins/blue.skn",
        "INTERFACESKIN=false",
        "BANNERSSELECTED=images/side.gif",
        "BANNERSVISIBLE=false",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        const std::string text =
            row.empty() ? AcceptedSettings() : row + "\r\n" + AcceptedSettings();
        Publish(text, {{"index.htm", "home"},
                       {"pages/intro.htm", "intro"},
                       {"blue.skn", "skin"},
                       {"green.skn", "green"},
                       {"images/top.gif", "GIF89a"},
                       {"images/side.gif", "GIF89a"}});
        fake_.log.clear();
        ReaderController controller(fake_.Platform(), content_);
        controller.Create();
        const CallLog& log = fake_.log;
        const SettingsDocument settings(SplitLines(text));
        const std::vector<CheckFinding> findings =
            CheckSettings(settings, StoreOfPublication(OpenContainer(ExePath())));

        // A skin name that cannot be written stops start-up after the size and the border.
        const std::optional<std::string> skin = SkinFileName(settings);
        const bool skinNameOk = !skin || skin->find('/') == std::string::npos;

        // The start-up values in the reader's order: each shown as the shared function gives it,
        // up to the first that fails, whose error both report.
        std::optional<std::string> stop;
        for (const StartUpValue& value : StartUpValues(settings)) {
            try {
                const std::string shown = ShownAs(value);
                const bool reached = skinNameOk || value.kind == StartUpValueKind::WindowSize;
                if (!shown.empty() && reached) {
                    EXPECT_TRUE(Logged(log, shown)) << shown;
                }
            } catch (const Error& error) {
                stop = error.what();
                const bool reported =
                    std::any_of(findings.begin(), findings.end(), [&](const CheckFinding& f) {
                        return f.severity == Severity::Error && f.where == value.where &&
                               f.reason.find(*stop) != std::string::npos;
                    });
                EXPECT_TRUE(reported) << value.where << ": " << *stop;
                break;
            }
        }
        const bool stopped = Logged(log, "MessageBox [" + settings.Value("TITLE") + " " +
                                             settings.Value("VERSION") + "] Error");
        if (stop) {
            EXPECT_TRUE(Logged(log, "MessageBox [Course 1.0] Error [" + *stop)) << *stop;
            continue;
        }
        // Title, skin, banner and start page: the names the shared functions give.
        EXPECT_TRUE(Logged(
            log, "SetCaption [" + settings.Value("TITLE") + " " + settings.Value("VERSION") + "]"));
        EXPECT_EQ(Logged(log, "SetThemeFile"), skin && skinNameOk);
        if (skin && skinNameOk) {
            EXPECT_TRUE(Logged(log, "SetThemeFile " + TempFolder() + *skin));
        }
        const bool bannerShown = IsTrue(settings.Value("BANNERSVISIBLE"));
        if (bannerShown && skinNameOk) {
            EXPECT_TRUE(Logged(log, "LoadBannerPicture " + TempFolder() +
                                        BannerFileName(settings.Value("BANNERSSELECTED"))));
        }
        EXPECT_EQ(stopped, !skinNameOk);
        if (!stopped) {
            const ReadingPosition start = ChooseStartPage(
                settings, ExtractPageList(settings.Lines()), PublicationKey(kPublicationId));
            EXPECT_EQ(log.back(), "Navigate " + ContentUrl(start.pagePath));
        }
        EXPECT_EQ(HasErrors(findings), stopped);
    }
}

}  // namespace
}  // namespace folivra::testing
