#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folivra {

// A search typed by the reader, as the index's two tables are asked: every word of a script
// written with spaces as a prefix in the word table (a single letter as a whole word), every run of
// a script written without spaces (Chinese, Japanese, Thai…) of two or more characters in the
// spaceless table. Both are FTS5 query texts made only of quoted strings and operators of our own,
// so nothing typed is ever read as an operator.
//
// A word of two or more letters is asked as ("word"* OR "word"): the second phrase finds nothing
// the first does not, but it lets the rank put the word itself above longer words it begins
// ("qstring" finds QString before QStringList).
struct SearchQuery {
    // Phrases of the word table, in their order in `words`: kAsTyped for a word as typed (its
    // prefix, or a single letter), kWhole for the same word whole, which only adds to the rank.
    static constexpr char kAsTyped = 'w';
    static constexpr char kWhole = 'x';

    std::string words;               // for the word table, "" when there is nothing to ask it
    std::string phrases;             // one of the two letters above for each phrase of words
    std::string spaceless;           // for the spaceless table, "" likewise
    std::vector<std::string> terms;  // the words and runs as typed, for marking a match
    bool Empty() const { return words.empty() && spaceless.empty(); }
};

// The fewest characters of a spaceless run that the spaceless table can find: it keeps pairs and
// trigrams, no single characters.
inline constexpr std::size_t kMinSpacelessRun = 2;

// Builds the query from UTF-8 text as typed; invalid UTF-8 bytes separate words. At most
// kMaxQueryTerms words and runs are taken.
inline constexpr std::size_t kMaxQueryTerms = 16;
SearchQuery BuildSearchQuery(std::string_view typed);

// True when the typed text asks nothing only because its runs of a script written without
// spaces are single characters, which the index cannot find: the search box says so.
bool TooShortToSearch(std::string_view typed);

// True for code points of scripts written without spaces between words.
bool IsSpacelessScript(char32_t codePoint);

// The runs of spaceless-script characters of a UTF-8 text, joined by a space, for the spaceless
// table (the rest of the text is left to the word table).
std::string SpacelessRuns(std::string_view utf8);

// The text as the word table sees it: every spaceless-script character replaced by as many
// spaces as it has bytes, so that an offset into one is an offset into the other. Such runs are
// the spaceless table's; in the word table a whole run would be one word that no query asks for.
std::string WithoutSpacelessRuns(std::string_view utf8);

}  // namespace folivra
