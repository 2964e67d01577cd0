#include "search_query.h"

#include "code_page.h"

namespace folivra {
namespace {

// Decodes the code point of a well-formed sequence of length n at text[at].
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t n) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (n == 1) return byte(0);
    char32_t value = byte(0) & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) value = (value << 6) | (byte(i) & 0x3F);
    return value;
}

enum class Kind { Separator, Word, Spaceless };

// ASCII letters and digits make words; other ASCII bytes separate them. Beyond ASCII every
// character joins a word (the index's tokenizer drops what is not a letter or digit).
Kind KindOf(char32_t c) {
    if (c < 0x80) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        return alnum ? Kind::Word : Kind::Separator;
    }
    if (c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B)) return Kind::Separator;
    return IsSpacelessScript(c) ? Kind::Spaceless : Kind::Word;
}

// One FTS5 string: the text in double quotes, each double quote inside doubled.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void Append(std::string& query, const std::string& part) {
    if (!query.empty()) query += ' ';
    query += part;
}

}  // namespace

bool IsSpacelessScript(char32_t c) {
    return (c >= 0x0E00 && c <= 0x0EFF) ||  // Thai, Lao
           (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
           (c >= 0x1780 && c <= 0x17FF) ||  // Khmer
           (c >= 0x3040 && c <= 0x30FF) ||  // Hiragana, Katakana
           (c >= 0x31F0 && c <= 0x31FF) ||  // Katakana extensions
           (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
           (c >= 0xFF66 && c <= 0xFF9F) ||  // half-width Katakana
           (c >= 0x20000 && c <= 0x3134F);  // CJK extensions B onwards
}

SearchQuery BuildSearchQuery(std::string_view typed) {
    SearchQuery query;
    const auto flush = [&](Kind kind, std::size_t from, std::size_t to, std::size_t characters) {
        if (kind == Kind::Separator || query.terms.size() >= kMaxQueryTerms) return;
        const std::string text(typed.substr(from, to - from));
        if (kind == Kind::Word) {
            // One letter is a word of its own: as a prefix it would match a large part of the
            // vocabulary while the reader is only starting the next word.
            if (!query.words.empty()) query.words += " AND ";
            if (characters > 1) {
                query.words += "(" + Quoted(text) + "* OR " + Quoted(text) + ")";
                query.phrases += {SearchQuery::kAsTyped, SearchQuery::kWhole};
            } else {
                query.words += Quoted(text);
                query.phrases += SearchQuery::kAsTyped;
            }
        } else if (characters >= kMinSpacelessRun) {
            Append(query.spaceless, Quoted(text));
        } else {
            return;
        }
        query.terms.push_back(text);
    };
    Kind runKind = Kind::Separator;
    std::size_t runStart = 0;
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < typed.size()) {
        const std::size_t n = Utf8SequenceLength(typed, at);
        const Kind kind = n == 0 ? Kind::Separator : KindOf(CodePointAt(typed, at, n));
        if (kind != runKind) {
            flush(runKind, runStart, at, characters);
            runKind = kind;
            runStart = at;
            characters = 0;
        }
        ++characters;
        at += n == 0 ? 1 : n;
    }
    flush(runKind, runStart, at, characters);
    return query;
}

bool TooShortToSearch(std::string_view typed) {
    return BuildSearchQuery(typed).Empty() && !SpacelessRuns(typed).empty();
}

namespace {

// Calls spaceless(at, n) for every character of a spaceless script in a UTF-8 text, and
// other(at, n) for every other character or invalid byte.
template <typename Spaceless, typename Other>
void ForEachCharacter(std::string_view utf8, Spaceless spaceless, Other other) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {  // ASCII: never such a script
            other(at, 1);
            ++at;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(utf8, at);
        if (n != 0 && IsSpacelessScript(CodePointAt(utf8, at, n))) {
            spaceless(at, n);
        } else {
            other(at, n == 0 ? 1 : n);
        }
        at += n == 0 ? 1 : n;
    }
}

}  // namespace

std::string SpacelessRuns(std::string_view utf8) {
    std::string runs;
    bool inRun = false;
    ForEachCharacter(
        utf8,
        [&](std::size_t at, std::size_t n) {
            if (!inRun && !runs.empty()) runs += ' ';
            runs.append(utf8.substr(at, n));
            inRun = true;
        },
        [&](std::size_t, std::size_t) { inRun = false; });
    return runs;
}

std::string WithoutSpacelessRuns(std::string_view utf8) {
    std::string text(utf8);
    ForEachCharacter(
        utf8, [&](std::size_t at, std::size_t n) { text.replace(at, n, n, ' '); },
        [](std::size_t, std::size_t) {});
    return text;
}

}  // namespace folivra
