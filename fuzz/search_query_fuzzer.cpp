// Feeds arbitrary bytes, as typed text, to the query builder and checks that what reaches FTS5
// is only quoted strings (a prefix star after a word), so nothing typed is ever an operator;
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

// "a"* "b""c" ...: quoted strings with inner quotes doubled, each followed by "*" when star
// allows it.
void RequireQuotedStrings(std::string_view query, bool star) {
    std::size_t at = 0;
    while (at < query.size()) {
        Require(query[at] == '"');
        ++at;
        for (;;) {
            Require(at < query.size());
            if (query[at] == '"') {
                if (at + 1 < query.size() && query[at + 1] == '"') {
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            ++at;
        }
        if (star && at < query.size() && query[at] == '*') ++at;
        if (at < query.size()) {
            Require(query[at] == ' ');
            ++at;
        }
    }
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
    RequireQuotedStrings(query.words, true);
    RequireQuotedStrings(query.spaceless, false);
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
