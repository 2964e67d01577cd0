#include "message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace folivra {
namespace {

// Every field up to one past the count becomes a line, and every line ends in CR LF.
TEST(MessageText, TakesTheFieldsUpToOnePastTheCountEachEndedByCrLf) {
    const struct {
        const char* barList;
        const char* text;
    } cases[] = {
        {"Welcome", "Welcome\r\n"},
        {"A|B", "A\r\nB\r\n\r\n"},
        {"A|B|", "A\r\nB\r\n\r\n"},
        {"A||B", "A\r\n\r\nB\r\n\r\n"},
        {"|A", "\r\nA\r\n\r\n"},
        {"|", "\r\n\r\n"},
        {"", "\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageText(c.barList), c.text) << c.barList;
}

// A start message of hundreds of thousands of bars is built in one pass.
TEST(MessageText, BuildsAVeryLongBarListLineByLine) {
    const std::string text = MessageText(std::string(400000, '|'));
    EXPECT_EQ(text.size(), 2u * 400001u);
}

// Short texts are shown whole; a long one is cut at the line or byte limit and ends with "...".
TEST(MessageBoxText, CutsLongTextsToAReadableLength) {
    const std::string manyLines = MessageText(std::string(200000, '|'));
    const std::string huge(50u * 1024 * 1024, '9');
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"Welcome\r\n", "Welcome\r\n"},
        {std::string(kMessageBoxMaxBytes, 'x'), std::string(kMessageBoxMaxBytes, 'x')},
        {std::string(kMessageBoxMaxBytes + 1, 'x'), std::string(kMessageBoxMaxBytes, 'x') + "..."},
        {manyLines, MessageText(std::string(kMessageBoxMaxLines - 1, '|')) + "..."},
        {"'" + huge + "' is not a valid integer value",
         "'" + huge.substr(0, kMessageBoxMaxBytes - 1) + "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxText(c.text), c.shown) << c.text.substr(0, 40);
    }
}

}  // namespace
}  // namespace folivra
