#include "message_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace folivra
