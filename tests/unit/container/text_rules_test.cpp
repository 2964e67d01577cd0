/*
 * Checks the text helpers against tables of cases. Line splitting ends a line at CR LF, a lone CR
 * or a lone LF, and stops at the first zero byte. Line visiting can be stopped by its callback.
 * Integer parsing reads 32-bit values in decimal and several hexadecimal spellings. Lower-casing
 * and comparison touch only the ASCII letters. Each table loop streams the failing input after the
 * expectation, so a failure shows which case broke.
 */
#include "text_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "container_fixture.h"

namespace folivra {
namespace {

using testing::ErrorMessage;
using Lines = std::vector<std::string>;

TEST(SplitLines, EndsLinesAtCrLfCrAndLfAndStopsAtZero) {
    // The zero-byte cases build their string_view with an explicit length, since a literal alone
    // would end at the zero. In the 9-byte case splitting stops after "b", so "c" and "d" never
    // appear, and text that starts with a zero gives no lines.
    const std::pair<std::string_view, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a|1\r\nb|2\r\n", {"a|1", "b|2"}},  // a final line end adds no line
        {"a|1\r\nb|2", {"a|1", "b|2"}},
        {"a\rb\nc\r\n", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {" a = b \t\r\n", {" a = b \t"}},  // nothing is trimmed
        {std::string_view("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {std::string_view("\0a", 2), {}},
    };
    for (const auto& [text, lines] : cases) {
        // The text goes through PrintToString so line ends and zero bytes show escaped in a
        // failure message.
        EXPECT_EQ(SplitLines(text), lines) << ::testing::PrintToString(std::string(text));
    }
}

TEST(ForEachLine, StopsWhenTheCallerHasEnough) {
    Lines seen;
    // Returning false asks for no more lines. "b" is still recorded because it is stored before
    // the test, so "c" is the first line never seen.
    ForEachLine("a\r\nb\r\nc\r\n", [&](std::string_view line) {
        seen.emplace_back(line);
        return line != "b";
    });
    EXPECT_EQ(seen, (Lines{"a", "b"}));
}

TEST(StrToInt, AcceptsDecimalAndHexadecimalForms) {
    // Hexadecimal text is read as a 32-bit pattern, so 0x80000005 and $FFFFFFFF come out negative,
    // while the same range written in decimal is refused. Leading zeros do not count against the
    // width, so $00000000FF is 255.
    const std::pair<std::string_view, std::int32_t> cases[] = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {"+5", 5},
        {"-5", -5},
        {"   12", 12},
        {" -12", -12},
        {"$1F", 31},
        {"$1f", 31},
        {"x1F", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1F", 31},
        {"0XfF", 255},
        {"-$1F", -31},
        {"+0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"0x80000005", static_cast<std::int32_t>(0x80000005u)},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFF", -1},
        {"$00000000FF", 255},
        {"12615680", 12615680},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(StrToInt(text), value) << "'" << text << "'";
    }
}

TEST(StrToInt, RejectsEverythingElseNamingTheWholeText) {
    // Only leading spaces are allowed (a tab or a trailing space is refused), a sign must touch
    // the digits, and a value past the 32-bit range fails whether it is decimal or hexadecimal.
    const std::string_view cases[] = {
        "",
        " ",
        "12 ",
        "1 2",
        "+",
        "-",
        "$",
        "0x",
        "x",
        "12a",
        "1x",
        "1.5",
        "1_0",
        "\t12",
        "0x1G",
        "$G",
        "--1",
        "+-1",
        "- 1",
        "$ 1F",
        "1e3",
        "0b101",
        "12\n",
        "2147483648",
        "-2147483649",
        "$100000000",
        "0x100000000",
        "99999999999999999999999",
    };
    for (std::string_view text : cases) {
        EXPECT_EQ(ErrorMessage([&] { StrToInt(text); }),
                  "'" + std::string(text) + "' is not a valid integer value");
    }
}

TEST(LowerAscii, ChangesOnlyAToZ) {
    EXPECT_EQ(LowerAscii("Pages\\INTRO.Htm"), "pages\\intro.htm");
    // Windows-1252 capitals (0xC9 is E acute) and the bytes around A and Z stay as they are.
    EXPECT_EQ(LowerAscii("\xC9@[Z`a{z"), "\xC9@[z`a{z");
}

TEST(EqualsIgnoringAsciiCase, IgnoresTheCaseOfAToZOnly) {
    EXPECT_TRUE(EqualsIgnoringAsciiCase("Pages\\INTRO.Htm", "pages\\intro.htm"));
    EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC9t\xE9", "\xE9t\xE9"));  // E acute is not e acute
    EXPECT_FALSE(EqualsIgnoringAsciiCase("@", "`"));  // 0x40 and 0x60 differ by the case bit
    EXPECT_FALSE(EqualsIgnoringAsciiCase("abc", "abcd"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(std::string_view("a\0b", 3), "a"));
}

}  // namespace
}  // namespace folivra
