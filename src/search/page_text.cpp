/*
 * Turns the raw bytes of an HTML page into the PageText that search indexes. ExtractPageText first
 * rejects bytes that look binary. PageAsUtf8 then takes the character set from a byte order mark
 * or a <meta> declaration (DeclaredCharset) and converts the page to UTF-8. Parse feeds that UTF-8
 * in 64 KiB chunks to libxml2's push HTML parser. Its SAX callbacks share one Collector, whose
 * depth counters route each piece of text into the title, headings or body, and whose full flag
 * stops both appending and further chunks once kMaxPageText is passed. A meta refresh found on the
 * way, together with little text, marks the page as a redirect.
 */
#include "page_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "code_page.h"
#include "error.h"
#include "page_redirect.h"
#include "search_messages.h"
#include "text_rules.h"

namespace folivra {
namespace {

// Only this many bytes at the start are searched for a <meta> charset.
constexpr std::size_t kCharsetScan = 1024;
// A zero byte within this many leading bytes makes the page count as binary.
constexpr std::size_t kBinaryScan = 8192;
constexpr std::size_t kParseChunk = 64 * 1024;

// Applied to lowered text, so upper case never occurs here; a quote, space, semicolon or slash
// ends the label.
bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The label after the first "charset" of a <meta> tag, lower case, or "".
std::string MetaCharsetLabel(std::string_view head) {
    const std::string lowered = LowerAscii(head);
    std::size_t meta = lowered.find("<meta");
    while (meta != std::string::npos) {
        // end is the tag's '>', or the end of the text when the tag is cut off; a "charset" found
        // past it belongs to later text, not to this tag.
        const std::size_t end = std::min(lowered.find('>', meta), lowered.size());
        const std::size_t at = lowered.find("charset", meta);
        if (at != std::string::npos && at < end) {
            // Seven is the length of "charset". For content="text/html; charset=utf-8", the '=' is
            // skipped and the label read is "utf-8", which stops at the closing quote.
            std::size_t i = at + 7;
            while (i < end && (lowered[i] == ' ' || lowered[i] == '=' || lowered[i] == '"' ||
                               lowered[i] == '\'')) {
                ++i;
            }
            std::size_t j = i;
            while (j < end && j - i < 40 && IsLabelChar(lowered[j])) ++j;
            if (j > i) return lowered.substr(i, j - i);
        }
        // The next tag is searched from this tag's end, so each <meta> is looked at once.
        meta = lowered.find("<meta", end);
    }
    return {};
}

// Where the text of the element being read goes.
enum class Target { Title, Headings, Body };

// The parser's callbacks collect text here.
struct Collector {
    PageText* text = nullptr;
    int skipped = 0;   // depth inside script, style and the like
    int headings = 0;  // depth inside h1 to h6
    // Depth inside title; it wins over headings in Out, so an h1 inside a title goes to the title.
    int title = 0;
    // Set once the three texts together pass kMaxPageText; from then on Add drops all text.
    bool full = false;
    std::optional<unsigned> refresh;  // the delay of a refresh to another page, in seconds

    std::string& Out() {
        if (title > 0) return text->title;
        if (headings > 0) return text->headings;
        return text->body;
    }
    // A word break: one space, never two, never first.
    void Break(std::string& out) {
        // Because a break is only added after text, Trim only ever has trailing spaces or nothing
        // to remove.
        if (!out.empty() && out.back() != ' ') out += ' ';
    }
    void Add(const char* data, std::size_t length) {
        // Text inside script, style and similar elements, and all text after the limit, is
        // dropped.
        if (skipped > 0 || full) return;
        std::string& out = Out();
        // A word ends at a space or control character, or at a no-break space (U+00A0), which
        // pages use for spacing and which shows as a space.
        for (const char *at = data, *end = data + length; at < end;) {
            const char* word = at;
            std::size_t width = 0;  // of the break found
            for (; word < end; ++word) {
                const auto c = static_cast<unsigned char>(*word);
                // Multibyte UTF-8 sequences use only bytes at or above 0x80, so they never end a
                // word here. The one exception is C2 A0 below.
                if (c <= ' ' || c == 0x7F) {
                    width = 1;
                    break;
                }
                if (c == 0xC2 && word + 1 < end && static_cast<unsigned char>(word[1]) == 0xA0) {
                    width = 2;
                    break;
                }
            }
            out.append(at, word);
            // Text without a following break stays open, so the next callback, for example after
            // an inline <b>, continues the same word.
            if (word == end) break;
            Break(out);
            at = word + width;
        }
        // The check follows the append, so the text can pass the limit by up to one callback's
        // worth.
        if (text->title.size() + text->headings.size() + text->body.size() > kMaxPageText) {
            full = true;
        }
    }
};

// What an element means for the text, looked up once per tag.
enum ElementKind : unsigned {
    kSkipped = 1,  // script, style and the like: never text of the page
    kHeading = 2,  // h1 to h6
    kTitle = 4,
    kInline = 8,  // inline text markup; every other element ends a word
};

// An element name of up to eight bytes as one number (libxml2 gives names in lower case); 0 for a
// longer name, which is never one of those below.
std::uint64_t NameKey(const char* name) {
    // Bytes are packed most significant first: "h1" gives 0x6831.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        if (name[i] == '\0') return key;
        key = (key << 8) | static_cast<unsigned char>(name[i]);
    }
    return name[8] == '\0' ? key : 0;
}

unsigned KindOf(const xmlChar* name) {
    using Kind = std::pair<std::uint64_t, unsigned>;
    // Built on the first call; C++ makes the initialisation of this local static safe when several
    // threads parse at once.
    static const std::vector<Kind> kinds = [] {
        std::vector<Kind> table;
        const auto add = [&](std::initializer_list<const char*> names, unsigned kind) {
            for (const char* n : names) table.emplace_back(NameKey(n), kind);
        };
        add({"script", "style", "noscript", "template", "object", "applet", "iframe"}, kSkipped);
        add({"h1", "h2", "h3", "h4", "h5", "h6"}, kHeading);
        add({"title"}, kTitle);
        add({"a",  "abbr", "b",     "bdi",  "bdo",    "cite", "code", "data", "dfn",
             "em", "font", "i",     "kbd",  "mark",   "q",    "ruby", "rt",   "rp",
             "s",  "samp", "small", "span", "strong", "sub",  "sup",  "time", "tt",
             "u",  "var",  "wbr",   "big",  "strike", "nobr"},
            kInline);
        // Sorted for lower_bound. Every kind is nonzero, so Kind{key, 0} below finds the first
        // entry with that key.
        std::sort(table.begin(), table.end());
        return table;
    }();
    const std::uint64_t key = NameKey(reinterpret_cast<const char*>(name));
    const auto found = std::lower_bound(kinds.begin(), kinds.end(), Kind{key, 0});
    // An unknown name gives 0: not skipped, heading, title or inline, so it ends a word.
    return found != kinds.end() && found->first == key ? found->second : 0;
}

void Start(Collector& c, const xmlChar* name) {
    const unsigned kind = KindOf(name);
    if (kind & kSkipped) ++c.skipped;
    if (kind & kHeading) ++c.headings;
    if (kind & kTitle) ++c.title;
    // The break comes after the counters change, so it lands in the text being opened; "foo<p>bar"
    // becomes "foo bar" in the body.
    if (!(kind & kInline)) c.Break(c.Out());
}

void End(Collector& c, const xmlChar* name) {
    const unsigned kind = KindOf(name);
    // The break comes before the counters change, so it lands in the text being closed.
    if (!(kind & kInline)) c.Break(c.Out());
    // The guards keep a stray end tag from driving a depth below zero.
    if ((kind & kSkipped) && c.skipped > 0) --c.skipped;
    if ((kind & kHeading) && c.headings > 0) --c.headings;
    if ((kind & kTitle) && c.title > 0) --c.title;
}

// <meta http-equiv="refresh" content="0; url=…">: the page sends the reader elsewhere.
void NoteRefresh(Collector& c, const xmlChar** attributes) {
    std::string_view equiv, content;
    // attributes holds name and value pairs ending in a null name; a value may be null and is then
    // read as "".
    for (const xmlChar** at = attributes; at != nullptr && at[0] != nullptr; at += 2) {
        const auto* name = reinterpret_cast<const char*>(at[0]);
        const char* value = at[1] != nullptr ? reinterpret_cast<const char*>(at[1]) : "";
        if (std::strcmp(name, "http-equiv") == 0) equiv = value;
        if (std::strcmp(name, "content") == 0) content = value;
    }
    // Only the first refresh on the page counts.
    if (LowerAscii(equiv) == "refresh" && !c.refresh) c.refresh = RefreshDelay(content);
}

void OnStart(void* user, const xmlChar* name, const xmlChar** attributes) {
    auto& collector = *static_cast<Collector*>(user);
    if (std::strcmp(reinterpret_cast<const char*>(name), "meta") == 0)
        NoteRefresh(collector, attributes);
    Start(collector, name);
}
void OnEnd(void* user, const xmlChar* name) {
    End(*static_cast<Collector*>(user), name);
}
void OnText(void* user, const xmlChar* text, int length) {
    if (length > 0) static_cast<Collector*>(user)->Add(reinterpret_cast<const char*>(text), length);
}
// Script and style contents arrive here; they are never text of the page.
void OnRawText(void*, const xmlChar*, int) {}
// Parser warnings and errors are dropped; recovery continues regardless.
void OnIgnore(void*, const char*, ...) {}

// A text of nothing but spaces becomes empty.
void Trim(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void Parse(const std::string& utf8, Collector& collector) {
    htmlSAXHandler sax;
    // Zeroed so that every callback not set below stays null.
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = OnStart;
    sax.endElement = OnEnd;
    sax.characters = OnText;
    // Whitespace between elements still reaches Add, so it still separates words.
    sax.ignorableWhitespace = OnText;
    sax.cdataBlock = OnRawText;
    sax.warning = OnIgnore;
    sax.error = OnIgnore;
    htmlParserCtxtPtr context =
        htmlCreatePushParserCtxt(&sax, &collector, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (context == nullptr) return;
    // The text is already UTF-8: IGNORE_ENC keeps a <meta charset> from making libxml2 convert it
    // again, and NONET keeps it from fetching anything.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC);
    std::size_t at = 0;
    // Feeding stops once the collector is full, so a huge page is not parsed to its end.
    while (at < utf8.size() && !collector.full) {
        const std::size_t n = std::min(kParseChunk, utf8.size() - at);
        htmlParseChunk(context, utf8.data() + at, static_cast<int>(n), 0);
        at += n;
    }
    // The final call with terminate set makes the parser flush what it still holds and close open
    // elements.
    htmlParseChunk(context, nullptr, 0, 1);
    htmlFreeParserCtxt(context);
}

}  // namespace

PageUtf8 PageAsUtf8(std::string_view page, std::string_view defaultCodePage) {
    PageUtf8 decoded;
    std::string charset = DeclaredCharset(page);
    std::string_view bytes = page;
    if (charset == "UTF-8" && page.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if ((charset == "UTF-16LE" || charset == "UTF-16BE") && page.size() >= 2)
        bytes.remove_prefix(2);
    if (charset.empty()) charset = std::string(defaultCodePage);
    // Ill-formed bytes under a UTF-8 label are not passed through; they go to AnsiToUtf8 like any
    // other set.
    if (charset == "UTF-8" && IsWellFormedUtf8(bytes)) {  // most pages: nothing to convert
        decoded.utf8 = bytes;
        return decoded;
    }
    try {
        decoded.utf8 = AnsiToUtf8(bytes, charset);
    } catch (const Error&) {
        decoded.warnings.push_back(messages::PageUnknownCharset(charset, defaultCodePage));
        decoded.utf8 = AnsiToUtf8(bytes, defaultCodePage);
    }
    return decoded;
}

bool LooksBinary(std::string_view page) {
    // ASCII text in UTF-16 is full of zero bytes, so a UTF-16 byte order mark exempts the page.
    if (page.substr(0, 2) == "\xFF\xFE" || page.substr(0, 2) == "\xFE\xFF") return false;
    return page.substr(0, kBinaryScan).find('\0') != std::string_view::npos;
}

std::string DeclaredCharset(std::string_view page) {
    if (page.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
    if (page.substr(0, 2) == "\xFF\xFE") return "UTF-16LE";
    if (page.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
    std::string label = MetaCharsetLabel(page.substr(0, kCharsetScan));
    if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii" ||
        label == "l1" || label == "cp1252") {
        return "WINDOWS-1252";
    }
    if (label == "utf8") return "UTF-8";
    // Any other label keeps its name in upper case; no label gives "".
    return UpperAscii(label);
}

PageText ExtractPageText(std::string_view page, std::string_view defaultCodePage) {
    // libxml2 sets itself up once, before any thread parses.
    static const bool parserReady = (xmlInitParser(), true);
    (void)parserReady;
    PageText text;
    // Checked before decoding, so binary bytes are never converted or parsed.
    if (LooksBinary(page)) {
        text.warnings.emplace_back(messages::kPageLooksBinary);
        return text;
    }
    PageUtf8 decoded = PageAsUtf8(page, defaultCodePage);
    text.warnings = std::move(decoded.warnings);
    Collector collector;
    collector.text = &text;
    Parse(decoded.utf8, collector);
    if (collector.full) text.warnings.emplace_back(messages::kPageTooLarge);
    Trim(text.title);
    Trim(text.headings);
    Trim(text.body);
    // The title is not counted, so a page with a long title and almost no body can still be a
    // redirect.
    text.redirect = collector.refresh && *collector.refresh <= kMaxRedirectDelay &&
                    text.headings.size() + text.body.size() <= kMaxRedirectText;
    return text;
}

bool IsSearchablePage(std::string_view storePath) {
    return IsPagePath(storePath);
}

}  // namespace folivra
