/*
 * Pins down the field helpers the settings code splits values with, along with IsTrue and the
 * trailing backslash helpers, using tables of inputs and expected outputs. FieldAt and FieldCount
 * are checked on their own and then against each other through Fields, so all three agree on what
 * counts as a field.
 */
#include "text_helpers.h"

#include <gtest/gtest.h>

namespace folivra {
namespace {

// One row of the table: FieldAt(text, separator, n) must give field.
struct FieldCase {
    std::string_view text;
    char separator;
    int n;
    std::string_view field;
};

TEST(FieldAt, NumbersFieldsFromOneAndKeepsEmptyFields) {
    // Fields are numbered from 1, and any n outside 1 to the field count gives an empty view,
    // including 0 and -1, with no error. Matching the separator is case sensitive: with 'x' as the
    // separator, "800X600" is a single field, so its field 2 is empty.
    const FieldCase cases[] = {
        {"a|b|c", '|', 1, "a"},
        {"a|b|c", '|', 3, "c"},
        {"a|b|c", '|', 4, ""},
        {"a|b|c", '|', 0, ""},
        {"a|b|c", '|', -1, ""},
        {"a||c", '|', 2, ""},
        {"a||c", '|', 3, "c"},
        {"abc", '|', 1, "abc"},
        {"abc", '|', 2, ""},
        {"", '|', 1, ""},
        {"|a", '|', 1, ""},
        {"|a", '|', 2, "a"},
        {"800x600", 'x', 1, "800"},
        {"800x600", 'x', 2, "600"},
        {"800X600", 'x', 2, ""},
        {"800X600", 'x', 1, "800X600"},
        {"true|5|9|Info", '|', 4, "Info"},
        {"banners/top.gif", '/', 2, "top.gif"},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(FieldAt(c.text, c.separator, c.n), c.field) << "'" << c.text << "' field " << c.n;
    }
}

TEST(FieldCount, CountsSeparatorsLessATrailingOne) {
    // A trailing separator closes the last field rather than opening an empty one, so "a|b|" has 2
    // fields and "|" has 1. Text with no separator counts 0, even "abc", whose FieldAt 1 is still
    // "abc".
    const std::pair<std::string_view, int> cases[] = {
        {"a|b|c", 3}, {"a|b|", 2}, {"|a", 2}, {"||", 2}, {"|", 1}, {"abc", 0}, {"", 0}, {"a||b", 3},
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(FieldCount(text, '|'), count) << "'" << text << "'";
    }
}

// The fields of one pass are those FieldAt gives, 1 to FieldCount.
TEST(Fields, AreFieldAtOneToFieldCount) {
    // The last text ends in two separators, so Fields must give 5 views here: '', 'a', '', 'b',
    // ''.
    for (const std::string_view text :
         {"a|b|c", "a|b|", "|a", "||", "|", "abc", "", "a||b", "|a||b||"}) {
        const std::vector<std::string_view> fields = Fields(text, '|');
        ASSERT_EQ(fields.size(), static_cast<std::size_t>(FieldCount(text, '|'))) << text;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i], FieldAt(text, '|', static_cast<int>(i) + 1)) << text << " " << i;
        }
    }
}

// Only the four letters of "true" pass, in any mix of case; spaces around them, extra letters,
// digits and other words all give false.
TEST(IsTrue, OnlyTrueInAnyAsciiCase) {
    const std::pair<std::string_view, bool> cases[] = {
        {"true", true}, {"TRUE", true},   {"True", true},   {"tRuE", true},
        {"1", false},   {"yes", false},   {" true", false}, {"true ", false},
        {"", false},    {"false", false}, {"truee", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IsTrue(text), expected) << text;
}

TEST(Backslash, AddsAndRemovesOneAtTheEnd) {
    // Each helper touches at most one backslash. AddBackslash leaves empty text empty and never
    // doubles one, and RemoveBackslash strips only the last of two.
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("c:\\book"), "c:\\book\\");
    EXPECT_EQ(AddBackslash("c:\\book\\"), "c:\\book\\");
    EXPECT_EQ(RemoveBackslash(""), "");
    EXPECT_EQ(RemoveBackslash("a\\b\\"), "a\\b");
    EXPECT_EQ(RemoveBackslash("a\\b\\\\"), "a\\b\\");
    EXPECT_EQ(RemoveBackslash("a\\b"), "a\\b");
}

}  // namespace
}  // namespace folivra
