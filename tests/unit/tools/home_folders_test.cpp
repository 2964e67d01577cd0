/*
 * Checks NamesHomeFolder on paths in the forms used by several systems, and HomeFolderWarnings on
 * a whole settings document.
 */
#include "home_folders.h"

#include <gtest/gtest.h>

namespace folivra::pack {
namespace {

// Surrounding spaces are ignored, and drive letters and folder names match in any case with either
// slash; file URLs count too. A user must be named, so "/home/" and "/home//x" fail, as do
// lookalike prefixes, web URLs and relative paths.
TEST(HomeFoldersTest, RecognisesHomeFoldersOfEverySystem) {
    const struct {
        const char* path;
        bool home;
    } cases[] = {
        {"/home/jose/book/index.htm", true},
        {"/home/jose", true},
        {"  /home/jose/  ", true},
        {"/Users/ana/Desktop/site", true},
        {"C:\\Users\\Ana\\Documents\\book", true},
        {"c:/users/ana", true},
        {"D:\\Documents and Settings\\Ana\\x.htm", true},
        {"file:///home/jose/x.htm", true},
        {"/root", true},
        {"/root/site", true},
        {"/home/", false},  // the folder of all homes names no one
        {"/home//x", false},
        {"/homestead/x", false},
        {"/rooted", false},
        {"https://example.com/home/jose", false},
        {"pages/home/jose.htm", false},
        {"C:\\Books\\Course One\\", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NamesHomeFolder(c.path), c.home) << c.path;
}

TEST(HomeFoldersTest, WarnsOncePerSettingAndNeverAboutThePageList) {
    SettingsDocument settings;
    // TITLE mentions /home/ with no user and gets no warning. BUTTON1 holds two home paths yet
    // gets one warning, and the page list line is skipped, so exactly two warnings come out,
    // BANNERSSELECTED first.
    settings.LoadFromText(
        "TITLE=A book about /home/ life\r\n"
        "BANNERSSELECTED=/home/jose/banner.gif\r\n"
        "BUTTON1=true|1|2|C:\\Users\\jose\\a|/home/jose/b\r\n"
        "##### PAGES #####\r\n"
        "/home/jose/index.htm|0|0\r\n"
        "##### END #####\r\n");
    const std::vector<CheckFinding> warnings = HomeFolderWarnings(settings);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(FormatFinding(warnings[0]),
              "warning: BANNERSSELECTED: '/home/jose/banner.gif' names a home folder on the "
              "author's machine: every reader can see it, and it means nothing on theirs");
    EXPECT_EQ(warnings[1].where, "BUTTON1");
    EXPECT_EQ(warnings[1].severity, Severity::Warning);
}

}  // namespace
}  // namespace folivra::pack
