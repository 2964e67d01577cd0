// Feeds arbitrary bytes, as typed text, to the query builder and checks that what reaches FTS5
// is only quoted strings in the builder's own forms, so nothing typed is ever an operator;
// searches a small index with it, whose snippets must hold their marks in pairs; then runs the
// page text reader over the same bytes as an HTML page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "page_text.h"
#include "search_index.h"
#include "search_query.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// Where the quoted string at `at` ends: past its closing quote, inner quotes doubled.
std::size_t SkipQuoted(std::string_view query, std::size_t at) {
    Require(at < query.size() && query[at] == '"');
    for (++at;; ++at) {
        Require(at < query.size());
        if (query[at] != '"') continue;
        if (at + 1 < query.size() && query[at + 1] == '"') {
            ++at;
            continue;
        }
        return at + 1;
    }
}

bool At(std::string_view query, std::size_t at, std::string_view text) {
    return query.substr(at, text.size()) == text;
}

// "a" "b""c" ...: quoted strings, one space apart.
void RequireQuotedStrings(std::string_view query) {
    for (std::size_t at = 0; at < query.size();) {
        at = SkipQuoted(query, at);
        if (at < query.size()) {
            Require(query[at] == ' ' && at + 1 < query.size());
            ++at;
        }
    }
}

// Words joined by " AND ", each "a" (one phrase, w) or ("abc"* OR "abc") (two, w and x), and
// one letter of phrases for each phrase.
void RequireWords(std::string_view query, std::string_view phrases) {
    std::size_t phrase = 0;
    for (std::size_t at = 0; at < query.size();) {
        if (query[at] == '(') {
            const std::size_t first = at + 1;
            at = SkipQuoted(query, first);
            const std::string_view word = query.substr(first, at - first);
            Require(At(query, at, "* OR "));
            at += 5;
            Require(At(query, at, word));
            at = SkipQuoted(query, at);
            Require(At(query, at, ")") && At(phrases, phrase, "wx"));
            ++at;
            phrase += 2;
        } else {
            at = SkipQuoted(query, at);
            Require(At(phrases, phrase, "w"));
            ++phrase;
        }
        if (at < query.size()) {
            Require(At(query, at, " AND ") && at + 5 < query.size());
            at += 5;
        }
    }
    Require(phrase == phrases.size());
}

// Every start mark closed before the next one opens, and none left open.
void RequireMarksInPairs(std::string_view snippet) {
    bool open = false;
    for (const char c : snippet) {
        if (c == folivra::kMarkStart) {
            Require(!open);
            open = true;
        } else if (c == folivra::kMarkEnd) {
            Require(open);
            open = false;
        }
    }
    Require(!open);
}

const folivra::SearchIndex& SmallIndex() {
    static const folivra::SearchIndex index = [] {
        folivra::SearchIndexBuilder builder;
        builder.AddPage("a.htm",
                        folivra::PageText{"東京 Tokyo",
                                          "研究 research",
                                          "GNU/Linux チュートリアルの始め方 東京大学の研究 "
                                          "résumé and more text",
                                          {}});
        builder.AddPage(
            "b.htm",
            folivra::PageText{"Other", "", "第2章 パッケージ管理 パッケージ 2.1 apt-get", {}});
        return folivra::SearchIndex(builder.Finish());
    }();
    return index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const folivra::SearchQuery query = folivra::BuildSearchQuery(typed);
    RequireWords(query.words, query.phrases);
    RequireQuotedStrings(query.spaceless);
    Require(query.terms.size() <= folivra::kMaxQueryTerms);
    for (const folivra::SearchHit& hit : SmallIndex().Search(typed, 5)) {
        RequireMarksInPairs(hit.snippet);
    }

    const folivra::PageText text = folivra::ExtractPageText(typed, "WINDOWS-1252");
    for (const std::string* part : {&text.title, &text.headings, &text.body}) {
        for (const char c : *part) Require(static_cast<unsigned char>(c) >= ' ' && c != 0x7F);
    }
    return 0;
}
