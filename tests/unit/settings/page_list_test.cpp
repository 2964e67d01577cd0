#include "page_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "error.h"
#include "registry.h"
#include "scratch_registry.h"
#include "settings_document.h"

namespace folivra {
namespace {

SettingsDocument WithDir(std::string_view dir) {
    return SettingsDocument({"DIR=" + std::string(dir)});
}

TEST(PublicationKey, FollowsTheFixedProductKey) {
    EXPECT_EQ(PublicationKey("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"),
              "Software\\Corvalen\\Folivra\\{6A41F0D3-92C7-4E58-B1A9-D37E05C8264B}\\EBOOKS\\"
              "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
}

TEST(PagePath, LowersAndRemovesDirAndSchemeOnce) {
    struct Case {
        std::string_view dir;
        std::string_view text;
        std::string_view path;
    };
    const Case cases[] = {
        {"C:\\Book", "Folivra:C:\\Book\\Pages\\A.htm", "pages/a.htm"},
        {"C:\\Book", "Folivra:pages/intro.htm", "pages/intro.htm"},
        {"C:\\Book", "Pages\\Intro.HTM", "pages/intro.htm"},
        {"C:\\Book\\", "c:\\book\\x.htm", "x.htm"},
        // the folder goes wherever it stands, once
        {"C:\\Book", "pages\\c:\\book\\a.htm", "pages/a.htm"},
        {"C:\\Book", "c:\\book\\c:\\book\\a.htm", "c:/book/a.htm"},
        // the folder is removed before the scheme, both once
        {"", "Folivra:Folivra:a.htm", "folivra:a.htm"},
        {"", "FOLIVRA:Pages\\A.htm", "pages/a.htm"},
        {"", "pages/folivra:a.htm", "pages/a.htm"},
        // separators are made "/" last, so "/" and "\" in DIR and text do not meet
        {"C:/Book", "C:\\Book\\a.htm", "c:/book/a.htm"},
        {"C:\\Book", "C:/Book/a.htm", "c:/book/a.htm"},
        {"C:/Book", "C:/Book\\a.htm", "a.htm"},
        {"", "", ""},
        {"C:\\Book", "\xC9T\xC9.htm", "\xC9t\xC9.htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PagePath(c.text, WithDir(c.dir)), c.path) << c.dir << " / " << c.text;
    }
}

class ChooseStartPageTest : public ::testing::Test {
  protected:
    std::optional<testing::ScratchRegistry> registry_{std::in_place};
    const std::string key_ = PublicationKey("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    const std::vector<std::string> pages_ = {
        "Pages\\Cover.htm|0|0", "pages/intro.htm|1|0", "PAGES\\INTRO.HTM|7|0",
        "pages/bad.htm|one|0",  "pages/nonumber.htm",
    };
};

TEST_F(ChooseStartPageTest, UsesStartPageOrTheStoredLastPage) {
    struct Case {
        std::string_view onStartLastPage;
        std::string_view lastPage;  // "" = none stored
        std::string_view pagePath;
        std::int32_t pageNumber;
    };
    const Case cases[] = {
        // STARTPAGE exactly as written, number 0
        {"false", "pages/intro.htm", "Pages\\Start.HTM", 0},
        {"", "pages/intro.htm", "Pages\\Start.HTM", 0},
        {"true", "", "Pages\\Start.HTM", 0},
        // the stored page through PagePath; the first line with that page gives the number
        {"TRUE", "Pages\\Intro.htm", "pages/intro.htm", 1},
        {"true", "Folivra:pages/cover.htm", "pages/cover.htm", 0},
        // a page that is not in the list keeps number 0
        {"true", "pages/elsewhere.htm", "pages/elsewhere.htm", 0},
        // a stored page that PagePath empties counts as none
        {"true", "folivra:", "Pages\\Start.HTM", 0},
        // a stored value that is no page of the publication (a web page that was on screen, a
        // host, an absolute path, a scheme or a drive) is ignored
        {"true", "//127.0.0.1", "Pages\\Start.HTM", 0},
        {"true", "//127.0.0.1/pages/intro.htm", "Pages\\Start.HTM", 0},
        {"true", "http://example.com/", "Pages\\Start.HTM", 0},
        {"true", "/etc/passwd", "Pages\\Start.HTM", 0},
        {"true", "\\\\server\\share\\a.htm", "Pages\\Start.HTM", 0},
        {"true", "c:\\temp\\a.htm", "Pages\\Start.HTM", 0},
    };
    for (const Case& c : cases) {
        SettingsDocument withSwitch(
            {"STARTPAGE=Pages\\Start.HTM", "ONSTARTLASTPAGE=" + std::string(c.onStartLastPage)});
        registry_.emplace();  // nothing stored
        if (!c.lastPage.empty()) {
            ASSERT_TRUE(RegWriteString(key_, "LastPage", std::string(c.lastPage),
                                       RegistryHive::LocalMachine));
        }
        const ReadingPosition position = ChooseStartPage(withSwitch, pages_, key_);
        EXPECT_EQ(position.pagePath, c.pagePath) << c.onStartLastPage << " " << c.lastPage;
        EXPECT_EQ(position.pageNumber, c.pageNumber) << c.onStartLastPage << " " << c.lastPage;
    }
}

// The place goes with the resumed page only, and only as a whole number from 0 to the whole page.
TEST_F(ChooseStartPageTest, ThePlaceOnTheResumedPage) {
    struct Case {
        std::string_view onStartLastPage;
        std::string_view stored;  // the place value; the last page is always stored
        std::optional<std::int32_t> place;
    };
    const Case cases[] = {
        {"true", "250000", 250000},  {"true", "0", 0},        {"true", "1000000", 1000000},
        {"true", "$10", 16},         {"false", "250000", {}}, {"true", "", {}},
        {"true", "-1", {}},          {"true", "1000001", {}}, {"true", "half", {}},
        {"true", "99999999999", {}}, {"true", "25 ", {}},
    };
    for (const Case& c : cases) {
        SettingsDocument settings(
            {"STARTPAGE=a.htm", "ONSTARTLASTPAGE=" + std::string(c.onStartLastPage)});
        registry_.emplace();
        ASSERT_TRUE(
            RegWriteString(key_, "LastPage", "pages/intro.htm", RegistryHive::LocalMachine));
        ASSERT_TRUE(
            RegWriteString(key_, kPlaceValue, std::string(c.stored), RegistryHive::LocalMachine));
        EXPECT_EQ(ChooseStartPage(settings, pages_, key_).place, c.place) << c.stored;
    }
    registry_.emplace();
    StorePlaceOnPage(key_, 420000);
    EXPECT_EQ(RegReadString(key_, kPlaceValue, RegistryHive::LocalMachine), "420000");
    StorePlaceOnPage(key_, std::nullopt);
    EXPECT_EQ(RegReadString(key_, kPlaceValue, RegistryHive::LocalMachine), "");
}

TEST_F(ChooseStartPageTest, ABadNumberOnTheMatchingLineIsAConversionError) {
    const SettingsDocument settings({"STARTPAGE=a.htm", "ONSTARTLASTPAGE=true"});
    ASSERT_TRUE(RegWriteString(key_, "LastPage", "pages/bad.htm", RegistryHive::LocalMachine));
    EXPECT_THROW(ChooseStartPage(settings, pages_, key_), Error);
    ASSERT_TRUE(RegWriteString(key_, "LastPage", "pages/nonumber.htm", RegistryHive::LocalMachine));
    EXPECT_THROW(ChooseStartPage(settings, pages_, key_), Error);
}

}  // namespace
}  // namespace folivra
