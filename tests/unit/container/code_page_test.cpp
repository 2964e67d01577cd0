#include "code_page.h"

#include <gtest/gtest.h>

#include "container_fixture.h"

namespace folivra {
namespace {

using testing::ErrorMessage;

TEST(CodePage, ConvertsBetweenUtf8AndWindows1252) {
    const struct {
        std::string utf8, ansi;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},  // the euro sign sits at 0x80
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
        EXPECT_TRUE(CanEncode(c.utf8));
    }
    EXPECT_EQ(AnsiToUtf16("caf\xE9\x80"), u"caf\u00E9\u20AC");
    EXPECT_EQ(Utf16ToAnsi(u"caf\u00E9\u20AC"), "caf\xE9\x80");
    // ASCII, also the control characters and DEL, is itself; the last unit decides too.
    EXPECT_EQ(Utf16ToAnsi(std::u16string(u"\0\t a/B\\z?\x7F", 10)),
              std::string("\0\t a/B\\z?\x7F", 10));
    EXPECT_EQ(Utf16ToAnsi(u"pages/x\u00E9"), "pages/x\xE9");
}

TEST(CodePage, UnmappableTextFollowsTheDirectionsRule) {
    // Strict from UTF-8: the first character the code page lacks is named.
    EXPECT_EQ(ErrorMessage([] {
                  Utf8ToAnsi(
                      "a\xE4\xB8\xAD"
                      "b");
              }),
              "'\xE4\xB8\xAD' cannot be written in the code page WINDOWS-1252");
    EXPECT_EQ(ErrorMessage([] { Utf8ToAnsi("a\xFF"); }), "The text is not valid UTF-8");
    EXPECT_FALSE(CanEncode("\xE4\xB8\xAD"));
    // Lossy from UTF-16, one "?" per character, surrogate pairs included.
    EXPECT_EQ(Utf16ToAnsi(u"a\u4E2D\U0001F600b"), "a??b");
    // Undefined code page bytes become U+FFFD, and the control characters of their numbers
    // cannot be written (Windows itself would map the one onto the other).
    EXPECT_EQ(AnsiToUtf8("a\x81z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(AnsiToUtf16("\x8D\x9D"), u"\uFFFD\uFFFD");
    EXPECT_FALSE(CanEncode("\xC2\x81"));
    EXPECT_EQ(Utf16ToAnsi(u"a\u0090b"), "a?b");
    // No best fit: a letter the code page lacks is not swapped for a similar one.
    EXPECT_EQ(Utf16ToAnsi(u"\u0101"), "?");
    // The code page's other names.
    EXPECT_EQ(AnsiToUtf8("\x80", "CP1252"), "\xE2\x82\xAC");
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC", "windows-1252"), "\x80");
    EXPECT_EQ(ErrorMessage([] { AnsiToUtf8("a", "NO-SUCH-PAGE"); }),
              "Unknown code page NO-SUCH-PAGE");
}

TEST(CodePage, TellsWellFormedUtf8FromLookAlikes) {
    const struct {
        std::string text;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xE6\x9D\xB1 \xF0\x9F\x98\x80", true},
        {"\xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF", true},  // just inside each limit
        {"\xC3", false},                                       // cut short
        {"a\x80"
         "b",
         false},                      // stray continuation byte
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xF0\x80\x80\xAF", false},  // overlong, four bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE6\x9D", false},          // three bytes cut short
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWellFormedUtf8(c.text), c.wellFormed) << ::testing::PrintToString(c.text);
        // What is well-formed, the conversion keeps as it is.
        if (c.wellFormed) {
            EXPECT_EQ(AnsiToUtf8(c.text, "UTF-8"), c.text);
        }
    }
}

}  // namespace
}  // namespace folivra
