/*
 * Reads HTML pages through libxml2's SAX push parser, with no tree kept. HtmlSax feeds the text in
 * chunks and turns each element start, element end and text run into calls on a reader object.
 * ListReader gathers the list items of a contents page into candidates, one per outermost list,
 * and picks the contents among them once the page has ended. OutlineReader keeps a page's first
 * title and its h1 to h3 headings. Both readers ignore everything inside script, style, template
 * and noscript, collapse white space the same way, and are read through Result only after Parse
 * returns.
 */
#include "contents_page.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>

#include "text_rules.h"

namespace folivra {
namespace {

// The text goes to libxml2 in pieces of this size, so each count passed to htmlParseChunk fits its
// int parameter.
constexpr std::size_t kParseChunk = 64 * 1024;
// The most text kept of one title; the contents cut it shorter still.
constexpr std::size_t kMaxCollected = 4096;

// Compares a libxml2 element or attribute name with a plain C string, exactly and with case
// counted.
bool Is(const xmlChar* name, const char* expected) {
    return std::strcmp(reinterpret_cast<const char*>(name), expected) == 0;
}

// The value of an attribute (libxml2 gives HTML names in lower case), or "".
std::string_view Attribute(const xmlChar** attributes, const char* name) {
    // libxml2 passes attributes as a null-terminated array of name and value pairs, or a null
    // array when there are none; a name with a null value reads as "".
    for (const xmlChar** at = attributes; at != nullptr && at[0] != nullptr; at += 2) {
        if (Is(at[0], name)) {
            return at[1] ? std::string_view(reinterpret_cast<const char*>(at[1])) : "";
        }
    }
    // An absent attribute gives an empty view, so callers cannot tell it from an empty value.
    return {};
}

// Only html and body count, and the dir value is trimmed and lowered before comparing, so " RTL "
// matches too.
bool IsRightToLeft(const xmlChar* name, const xmlChar** attributes) {
    return (Is(name, "html") || Is(name, "body")) &&
           LowerAscii(Trim(Attribute(attributes, "dir"), kWhiteSpace)) == "rtl";
}

// Elements whose text never belongs to a title; the readers count how deeply these are open.
bool IsSkipped(const xmlChar* name) {
    return Is(name, "script") || Is(name, "style") || Is(name, "template") || Is(name, "noscript");
}

// Appends text with every run of white space made one space, none at the start.
void AppendCollapsed(std::string& out, const char* text, std::size_t length) {
    // Stops once kMaxCollected bytes are held, so a title cannot grow without bound. For example,
    // with the space among kWhiteSpace, "  a   b " added to an empty string gives "a b ".
    for (std::size_t i = 0; i < length && out.size() < kMaxCollected; ++i) {
        const char c = text[i];
        if (kWhiteSpace.find(c) != std::string_view::npos) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
}

// Used once a title or heading is complete, since AppendCollapsed can leave a space at its end.
void DropTrailingSpace(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

// Runs libxml2's HTML push parser over the text with the reader's element and text handlers.
// A handler that fails stops the parser: no exception crosses libxml2's frames.
template <class Reader>
class HtmlSax {
  public:
    static void Parse(std::string_view utf8, Reader& reader) {
        // libxml2 is initialised once per process, on the first parse, through this static's
        // initialiser.
        static const bool parserReady = (xmlInitParser(), true);
        (void)parserReady;
        // Zeroing leaves every handler not set below null, so libxml2 skips those events.
        htmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.startElement = OnStart;
        sax.endElement = OnEnd;
        sax.characters = OnText;
        // White space that libxml2 calls ignorable still reaches the reader, so words split across
        // elements keep their separating space.
        sax.ignorableWhitespace = OnText;
        // CDATA blocks give no text to either reader.
        sax.cdataBlock = OnRawText;
        // Parse problems are dropped silently; the options below also turn off error and warning
        // reports, and recovery keeps parsing broken HTML.
        sax.warning = OnIgnore;
        sax.error = OnIgnore;
        // The handlers find this object again through the user-data pointer, so it must stay in
        // place until the context is freed.
        HtmlSax self{reader};
        self.context_ =
            htmlCreatePushParserCtxt(&sax, &self, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
        // When no context can be made, the reader gets no calls and keeps its empty state.
        if (self.context_ == nullptr) return;
        // HTML_PARSE_IGNORE_ENC keeps a meta charset from overriding the UTF-8 the text is already
        // in; HTML_PARSE_NONET stops network fetches.
        htmlCtxtUseOptions(self.context_, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                              HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                              HTML_PARSE_IGNORE_ENC);
        // Feeding stops as soon as a handler has failed and stopped the parser.
        for (std::size_t at = 0; at < utf8.size() && !self.stopped_;) {
            const std::size_t n = std::min(kParseChunk, utf8.size() - at);
            htmlParseChunk(self.context_, utf8.data() + at, static_cast<int>(n), 0);
            at += n;
        }
        // The final terminating call flushes what libxml2 still holds; it is skipped after a
        // failure.
        if (!self.stopped_) htmlParseChunk(self.context_, nullptr, 0, 1);
        htmlFreeParserCtxt(self.context_);
        // The handler's exception is thrown again only here, after the context is freed, so it
        // never unwinds through libxml2's frames and the context is not left allocated.
        if (self.failure_) std::rethrow_exception(self.failure_);
    }

  private:
    explicit HtmlSax(Reader& reader) : reader_(reader) {}

    // Runs one reader call; on an exception it stores it, ignores all later callbacks and ends the
    // parse with xmlStopParser.
    template <class Call>
    static void Guarded(void* user, Call&& call) {
        auto& self = *static_cast<HtmlSax*>(user);
        // libxml2 can still deliver events after xmlStopParser, so a stopped parse passes none of
        // them to the reader.
        if (self.stopped_) return;
        try {
            call(self.reader_);
        } catch (...) {
            self.failure_ = std::current_exception();
            self.stopped_ = true;
            xmlStopParser(self.context_);
        }
    }
    static void OnStart(void* user, const xmlChar* name, const xmlChar** attributes) {
        Guarded(user, [&](Reader& r) { r.Start(name, attributes); });
    }
    static void OnEnd(void* user, const xmlChar* name) {
        Guarded(user, [&](Reader& r) { r.End(name); });
    }
    static void OnText(void* user, const xmlChar* text, int length) {
        if (length <= 0) return;
        Guarded(user, [&](Reader& r) {
            r.Text(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        });
    }
    static void OnRawText(void*, const xmlChar*, int) {}
    static void OnIgnore(void*, const char*, ...) {}

    Reader& reader_;
    htmlParserCtxtPtr context_ = nullptr;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

// The lists of a contents page. Every outermost list is a candidate; an item is recorded when it
// opens, so that it comes before its children, and gets its link and title as they arrive.
class ListReader {
  public:
    // Direction is checked before skipping, and a skipped element raises the count even inside
    // another, so skipping ends only when the outermost one closes.
    void Start(const xmlChar* name, const xmlChar** attributes) {
        if (IsRightToLeft(name, attributes)) rightToLeft_ = true;
        if (IsSkipped(name)) ++skipped_;
        if (skipped_ > 0) return;
        if (Is(name, "nav")) StartNav(attributes);
        if (Is(name, "ul") || Is(name, "ol")) StartList();
        // A li outside any open list is not recorded.
        if (Is(name, "li") && lists_ > 0) StartItem();
        if (Is(name, "a") && !open_.empty()) StartLink(attributes);
    }
    void End(const xmlChar* name) {
        // The count falls only for skipped elements and never below zero, so a stray closing tag
        // cannot end skipping early.
        if (IsSkipped(name) && skipped_ > 0) --skipped_;
        if (skipped_ > 0) return;
        if (Is(name, "nav") && navs_ > 0) --navs_;
        // Closing the outermost list drops any items still open, such as li elements never closed,
        // so they do not carry into the next candidate.
        if ((Is(name, "ul") || Is(name, "ol")) && lists_ > 0 && --lists_ == 0) open_.clear();
        // Once its link ends, an item's title is complete: text after the link is not added.
        if (Is(name, "a") && inLink_) {
            inLink_ = false;
            if (!open_.empty()) open_.back().titleDone = true;
        }
        // Closing an item finishes its title and returns to its parent item, if any.
        if (Is(name, "li") && !open_.empty()) {
            DropTrailingSpace(Item(open_.back()).title);
            open_.pop_back();
        }
    }
    void Text(const char* text, std::size_t length) {
        if (skipped_ > 0 || open_.empty() || open_.back().titleDone) return;
        ListedLink& item = Item(open_.back());
        // Text before an item's link is collected and then cleared when the link opens; after that
        // only the link's own text counts. An item with no link keeps all its text.
        if (!item.href.empty() && !inLink_) return;
        AppendCollapsed(item.title, text, length);
    }

    ContentsPageLinks Result();

  private:
    // One outermost ul or ol with every item found inside it, nested lists included.
    struct Candidate {
        std::vector<ListedLink> items;
        int nav = -1;  // the <nav> it lies in
        // The number of its items that got a link.
        std::size_t links = 0;
    };
    struct OpenItem {
        std::size_t index;  // in the last candidate
        bool titleDone = false;
    };

    ListedLink& Item(const OpenItem& open) { return candidates_.back().items[open.index]; }

    // Only an outermost nav is numbered and classified; nav elements inside it only raise the open
    // count.
    void StartNav(const xmlChar** attributes) {
        if (navs_++ > 0) return;
        ++navCount_;
        const std::string type = LowerAscii(Attribute(attributes, "epub:type"));
        const std::string role = LowerAscii(Attribute(attributes, "role"));
        // tocNavs_[i] tells whether the i-th outermost nav is marked as the contents;
        // Candidate::nav indexes it.
        tocNavs_.push_back(type == "toc" || role == "doc-toc" || role == "toc");
    }
    void StartList() {
        // Only an outermost list starts a candidate, tied to the outermost nav open at that moment
        // (navCount_ - 1), or to none.
        if (lists_++ == 0) {
            candidates_.push_back({{}, navs_ > 0 ? navCount_ - 1 : -1, 0});
            open_.clear();
        }
        if (!open_.empty()) open_.back().titleDone = true;  // the title comes before the list
    }
    // An item's depth is the number of items still open around it: for ul > li > ul > li, the
    // inner item gets depth 1.
    void StartItem() {
        Candidate& candidate = candidates_.back();
        candidate.items.push_back({open_.size(), {}, {}});
        open_.push_back({candidate.items.size() - 1});
        // Reset so that text of the new item is not taken as the text of an earlier item's link.
        inLink_ = false;
    }
    void StartLink(const xmlChar** attributes) {
        OpenItem& open = open_.back();
        ListedLink& item = Item(open);
        const std::string_view href = Trim(Attribute(attributes, "href"), kWhiteSpace);
        // Only the item's first link with a non-empty href counts, and none once a nested list has
        // closed its title.
        if (open.titleDone || !item.href.empty() || href.empty()) return;
        item.href = href;
        item.title.clear();  // the link's own text names the entry
        ++candidates_.back().links;
        inLink_ = true;
    }

    std::vector<Candidate> candidates_;
    std::vector<OpenItem> open_;
    std::vector<bool> tocNavs_;
    int navs_ = 0;  // open <nav> elements
    int navCount_ = 0;
    int lists_ = 0;  // open lists
    int skipped_ = 0;
    bool inLink_ = false;
    bool rightToLeft_ = false;
};

// Chooses the lists of the contents among the candidates after the whole page is read.
ContentsPageLinks ListReader::Result() {
    const auto inNav = [&](auto&& wanted) {
        for (const Candidate& candidate : candidates_) {
            // The first candidate in document order that has links and lies in a nav marked as the
            // contents decides the nav.
            if (candidate.nav >= 0 && candidate.links > 0 && wanted(candidate.nav)) {
                return candidate.nav;
            }
        }
        return -1;
    };
    // Sites put their menus in <nav> elements too: only one marked as the contents is taken whole.
    const int nav = inNav([&](int index) { return tocNavs_[static_cast<std::size_t>(index)]; });
    ContentsPageLinks result;
    result.rightToLeft = rightToLeft_;
    // Every candidate of that nav, those without links too, is joined in document order.
    if (nav >= 0) {
        for (Candidate& candidate : candidates_) {
            if (candidate.nav != nav) continue;
            std::move(candidate.items.begin(), candidate.items.end(),
                      std::back_inserter(result.items));
        }
        return result;
    }
    // Otherwise the single candidate with the most links wins; max_element keeps the earliest of
    // equal counts, so lists with 3, 7 and 7 links give the second.
    const auto most =
        std::max_element(candidates_.begin(), candidates_.end(),
                         [](const Candidate& a, const Candidate& b) { return a.links < b.links; });
    // When no list has a link, the items stay empty.
    if (most != candidates_.end() && most->links > 0) result.items = std::move(most->items);
    return result;
}

// A page's title and its headings h1 to h3.
class OutlineReader {
  public:
    void Start(const xmlChar* name, const xmlChar** attributes) {
        if (IsRightToLeft(name, attributes)) outline_.rightToLeft = true;
        if (IsSkipped(name)) ++skipped_;
        if (skipped_ > 0) return;
        // Only the first title element is read.
        if (Is(name, "title") && !titleSeen_) inTitle_ = true;
        const int level = Is(name, "h1") ? 1 : Is(name, "h2") ? 2 : Is(name, "h3") ? 3 : 0;
        // One heading is read at a time; a heading opened inside another is not recorded, and its
        // text joins the outer one's.
        if (level > 0 && !heading_) {
            heading_ = PageHeading{level, std::string(Attribute(attributes, "id")), {}};
        }
        // When the heading has no id, the first anchor inside it with an id, or else a name,
        // supplies one.
        if (Is(name, "a") && heading_ && heading_->id.empty()) {
            std::string_view id = Attribute(attributes, "id");
            heading_->id = id.empty() ? Attribute(attributes, "name") : id;
        }
    }
    void End(const xmlChar* name) {
        if (IsSkipped(name) && skipped_ > 0) --skipped_;
        if (skipped_ > 0) return;
        if (Is(name, "title") && inTitle_) {
            inTitle_ = false;
            titleSeen_ = true;
            DropTrailingSpace(outline_.title);
        }
        const bool heading = Is(name, "h1") || Is(name, "h2") || Is(name, "h3");
        // A heading ends only at a closing tag of its own level: an open h2 ignores </h3>.
        if (heading && heading_ && Is(name, ("h" + std::to_string(heading_->level)).c_str())) {
            DropTrailingSpace(heading_->text);
            heading_->id = Trim(heading_->id, kWhiteSpace);
            // Headings with no id or no text are dropped, since no entry could link to them or
            // name them.
            if (!heading_->id.empty() && !heading_->text.empty()) {
                outline_.headings.push_back(std::move(*heading_));
            }
            heading_.reset();
        }
    }
    void Text(const char* text, std::size_t length) {
        if (skipped_ > 0) return;
        if (inTitle_) AppendCollapsed(outline_.title, text, length);
        // Text of a heading inside the title element goes to both.
        if (heading_) AppendCollapsed(heading_->text, text, length);
    }

    PageOutline Result() { return std::move(outline_); }

  private:
    PageOutline outline_;
    std::optional<PageHeading> heading_;
    int skipped_ = 0;
    bool inTitle_ = false;
    bool titleSeen_ = false;
};

}  // namespace

ContentsPageLinks ReadContentsPage(std::string_view utf8) {
    ListReader reader;
    HtmlSax<ListReader>::Parse(utf8, reader);
    return reader.Result();
}

PageOutline ReadPageOutline(std::string_view utf8) {
    OutlineReader reader;
    HtmlSax<OutlineReader>::Parse(utf8, reader);
    return reader.Result();
}

}  // namespace folivra
