#include "search_query.h"

#include <gtest/gtest.h>

namespace folivra {
namespace {

struct QueryCase {
    const char* typed;
    const char* words;
    const char* spaceless;
};

// Everything typed becomes quoted words, as prefixes and whole: operators, quotes and brackets
// are plain text.
TEST(BuildSearchQuery, TypedTextBecomesQuotedWords) {
    const QueryCase cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"educ", R"(("educ"* OR "educ"))", ""},
        {"Educación para", R"(("Educación"* OR "Educación") AND ("para"* OR "para"))", ""},
        {"RÉSUMÉ", R"(("RÉSUMÉ"* OR "RÉSUMÉ"))", ""},
        {"\"quoted\"", R"(("quoted"* OR "quoted"))", ""},
        {"a AND b", R"("a" AND ("AND"* OR "AND") AND "b")", ""},
        {"NEAR(a b)", R"(("NEAR"* OR "NEAR") AND "a" AND "b")", ""},
        {"*", "", ""},
        {"x OR NOT y", R"("x" AND ("OR"* OR "OR") AND ("NOT"* OR "NOT") AND "y")", ""},
        {"col:word", R"(("col"* OR "col") AND ("word"* OR "word"))", ""},
        {"l'école", R"("l" AND ("école"* OR "école"))", ""},
        {"\xE2\x80\x9C", "\"\xE2\x80\x9C\"", ""},  // a curly quote is a word FTS5 finds empty
        {"東京大学", "", "\"東京大学\""},
        {"東京", "", "\"東京\""},
        {"東", "", ""},  // one character: the index keeps pairs and trigrams
        {"Tokyo 東京大学 guide", R"(("Tokyo"* OR "Tokyo") AND ("guide"* OR "guide"))",
         "\"東京大学\""},
        {"abc東京大学", R"(("abc"* OR "abc"))", "\"東京大学\""},
        {"bad\xFFutf8", R"(("bad"* OR "bad") AND ("utf8"* OR "utf8"))", ""},
        {"\xC3", "", ""},
    };
    for (const QueryCase& c : cases) {
        const SearchQuery query = BuildSearchQuery(c.typed);
        EXPECT_EQ(query.words, c.words) << c.typed;
        EXPECT_EQ(query.spaceless, c.spaceless) << c.typed;
    }
}

TEST(BuildSearchQuery, KeepsTheTermsAsTypedAndStopsAtTheLimit) {
    EXPECT_EQ(BuildSearchQuery("Tokyo, 東京大学!").terms,
              (std::vector<std::string>{"Tokyo", "東京大学"}));
    // A word of two letters or more is asked as typed and whole; one letter only as it is.
    EXPECT_EQ(BuildSearchQuery("a Tokyo 東京大学 be").phrases, "wwxwx");
    std::string many;
    for (int i = 0; i < 40; ++i) many += "w" + std::to_string(i) + " ";
    EXPECT_EQ(BuildSearchQuery(many).terms.size(), kMaxQueryTerms);
}

TEST(SpacelessRuns, KeepsOnlyScriptsWrittenWithoutSpaces) {
    EXPECT_EQ(SpacelessRuns("Tokyo 東京大学 and ひらがな, done"), "東京大学 ひらがな");
    EXPECT_EQ(SpacelessRuns("plain words only"), "");
    EXPECT_EQ(SpacelessRuns("ภาษาไทย"), "ภาษาไทย");
    // The word table sees the rest, each such character blanked byte for byte.
    const struct {
        const char* text;
        std::string words;
    } blanked[] = {
        {"Tokyo 東京大学 and", "Tokyo " + std::string(12, ' ') + " and"},
        {"Debianパッケージ", "Debian" + std::string(15, ' ')},
        {"第2章", "   2   "},
        {"café naïve ภาษา", "café naïve " + std::string(12, ' ')},
        {"\xFF\xE3\x81 ok", "\xFF\xE3\x81 ok"},  // invalid and cut sequences stay
    };
    for (const auto& c : blanked) EXPECT_EQ(WithoutSpacelessRuns(c.text), c.words) << c.text;
}

}  // namespace
}  // namespace folivra
