/*
 * Builds a publication's table of contents and the warnings met on the way. The tree comes from
 * the links of the page named by the CONTENTSPAGE setting, or, when that yields no entries, from
 * the settings' page list, each page followed by its headings. Builder collects entries and
 * warnings in built_, and Finish then applies the depth, target, title and entry-count limits.
 * StoreFiles sorts the store paths by lookup key for binary search, and ResolveContentsLink maps
 * an href, relative to a page's store path, onto one of those files.
 */
#include "contents_builder.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "code_page.h"
#include "contents_messages.h"
#include "contents_page.h"
#include "error.h"
#include "file_index.h"
#include "page_list.h"
#include "page_text.h"
#include "settings_document.h"
#include "text_rules.h"

namespace folivra {
namespace {

// What a warning about the contents as a whole is told about.
const std::string kContentsSubject = "contents";
// The title of an entry whose list item has no text.
constexpr const char* kUntitled = "\xE2\x80\xA6";

// Casting to unsigned char keeps UTF-8 lead and continuation bytes (0x80 and up) from counting as
// control bytes.
bool HasControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Links that are told about one by one; beyond these a count says how many more were left out.
constexpr std::size_t kToldLinks = 20;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes only a "%" followed by two hex digits; "a%20b" becomes "a b", while "%zz" or a trailing
// "%2" stays as written. "%2F" becomes "/", which Joined then treats as a folder separator.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// A fragment as a URL may hold it: bytes other than unreserved and sub-delimiter characters are
// percent-encoded (an id may hold spaces or any letter).
std::string FragmentOf(std::string_view id) {
    // Keeps letters, digits and these characters; every other byte becomes %XX in upper case, so
    // "a b" gives "a%20b" and the UTF-8 byte 0xC3 gives "%C3".
    static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/?";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string fragment;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            kKept.find(c) != std::string_view::npos) {
            fragment += c;
        } else {
            fragment.append(1, '%').append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
        }
    }
    return fragment;
}

// The folder part of a store path, with "/" between its folders and at its end ("" at the top).
std::vector<std::string> FolderOf(std::string_view storePath) {
    // Yields the folders as separate elements; the text after the last separator is never pushed,
    // so "docs/a/p.htm" gives {"docs","a"} and "p.htm" gives {}.
    std::vector<std::string> folders;
    std::size_t start = 0;
    for (std::size_t at = 0; at < storePath.size(); ++at) {
        if (storePath[at] != '/' && storePath[at] != '\\') continue;
        folders.emplace_back(storePath.substr(start, at - start));
        start = at + 1;
    }
    return folders;
}

// Joins a relative path to the folders; nullopt when ".." climbs above the publication's top.
std::optional<std::string> Joined(std::vector<std::string> folders, std::string_view path) {
    std::size_t start = 0;
    // Runs to size inclusive so that the last part is handled too. With folders {"docs","a"},
    // "../b/./c.htm" gives "docs/b/c.htm"; empty parts from doubled separators are skipped.
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/' && path[at] != '\\') continue;
        const std::string_view part = path.substr(start, at - start);
        start = at + 1;
        if (part == "..") {
            if (folders.empty()) return std::nullopt;
            folders.pop_back();
        } else if (!part.empty() && part != ".") {
            folders.emplace_back(part);
        }
    }
    std::string joined;
    for (const std::string& part : folders) joined.append(joined.empty() ? "" : "/").append(part);
    return joined;
}

// A UTF-8 title cut to the contents' limit at a character boundary.
std::string CutTitle(std::string title, bool& cut) {
    // The limit is in bytes. Stepping by at least one byte means a length of zero from
    // Utf8SequenceLength cannot stall the loop. cut is only ever set, so one flag can gather every
    // title that was cut.
    if (title.size() <= kMaxContentsTitle) return title;
    std::size_t end = 0;
    while (end < title.size()) {
        const std::size_t next = end + std::max<std::size_t>(1, Utf8SequenceLength(title, end));
        if (next > kMaxContentsTitle) break;
        end = next;
    }
    cut = true;
    title.resize(end);
    return title;
}

std::string FileNameOf(std::string_view storePath) {
    const std::size_t slash = storePath.find_last_of("/\\");
    // Store paths are 8-bit text, so the name is converted to UTF-8 before it becomes a title.
    return AnsiToUtf8(slash == std::string_view::npos ? storePath : storePath.substr(slash + 1));
}

// A one-shot builder. sources_ is a reference, and files_ points into sources.storePaths, so the
// sources must outlive it.
class Builder {
  public:
    Builder(const ContentsSources& sources) : sources_(sources), files_(sources.storePaths) {}

    BuiltContents Build();

  private:
    bool FromContentsPage(const std::string& storePath);
    void FromPageList();
    void AddPage(const std::string& storePath);
    std::string PageUtf8Text(const std::string& storePath);
    void Warn(const std::string& storePath, std::string text) {
        built_.warnings.push_back({storePath, std::move(text)});
    }
    void WarnLink(const std::string& storePath, std::string text) {
        // Every bad link is counted, but only the first kToldLinks are reported; FromContentsPage
        // reports the rest as a count.
        if (++linksLeftOut_ <= kToldLinks) Warn(storePath, std::move(text));
    }
    void Finish();

    const ContentsSources& sources_;
    StoreFiles files_;
    BuiltContents built_;
    std::size_t linksLeftOut_ = 0;
};

// An unknown page is reported under the name as written in the settings. A page with no usable
// links is reported under its store path.
BuiltContents Builder::Build() {
    const std::string named = sources_.settings.Value("CONTENTSPAGE");
    if (!named.empty()) {
        const std::string* page = files_.Find(PagePath(named, sources_.settings));
        if (page == nullptr) {
            Warn(named, std::string(messages::kContentsPageMissing));
        } else if (!FromContentsPage(*page)) {
            Warn(*page, std::string(messages::kContentsPageWithoutLinks));
        }
    }
    // This fallback also runs when the contents page had links but DropEmptyHeadings left none of
    // them.
    if (built_.tree.entries.empty()) FromPageList();
    Finish();
    return std::move(built_);
}

// storePath is one of the sources' store paths, as StoreFiles finds them.
std::string Builder::PageUtf8Text(const std::string& storePath) {
    // The file's index is recovered by pointer arithmetic, so storePath must be the very string
    // inside sources_.storePaths that StoreFiles::Find returns; a copy would give a wrong index.
    const std::string bytes =
        sources_.readFile(static_cast<std::size_t>(&storePath - sources_.storePaths.data()));
    // A binary page yields empty text, so it adds neither links nor an outline.
    if (LooksBinary(bytes)) {
        Warn(storePath, std::string(messages::kContentsLooksBinary));
        return {};
    }
    PageUtf8 page = PageAsUtf8(bytes, kDefaultCodePage);
    for (std::string& warning : page.warnings) Warn(storePath, std::move(warning));
    return std::move(page.utf8);
}

bool Builder::FromContentsPage(const std::string& storePath) {
    const ContentsPageLinks links = ReadContentsPage(PageUtf8Text(storePath));
    built_.tree.rightToLeft = links.rightToLeft;
    for (const ListedLink& item : links.items) {
        // Clamping to one past the limit keeps the int32 cast from overflowing while Finish still
        // drops the entry as too deep.
        const std::size_t depth = std::min<std::size_t>(item.depth, kMaxContentsDepth + 1);
        ContentsEntry entry{static_cast<std::int32_t>(depth), {}, item.title};
        if (!item.href.empty()) {
            ResolvedLink link = ResolveContentsLink(item.href, storePath, files_);
            if (link.kind == ResolvedLink::Kind::Outside) {
                WarnLink(storePath, messages::ContentsLinkOutside(item.href));
            } else if (link.kind == ResolvedLink::Kind::Nowhere) {
                WarnLink(storePath, messages::ContentsLinkNowhere(item.href));
            }
            entry.target = std::move(link.target);
        }
        if (entry.title.empty() && !entry.target.empty()) {
            // An untitled item that links somewhere takes the file name of the page it targets.
            entry.title = FileNameOf(TargetPage(entry.target));
        }
        built_.tree.entries.push_back(std::move(entry));
    }
    // linksLeftOut_ counts the reported links too, so 25 bad links give 20 warnings and "5 more".
    if (linksLeftOut_ > kToldLinks) {
        Warn(storePath,
             std::to_string(linksLeftOut_ - kToldLinks) + " more contents links were left out");
    }
    DropEmptyHeadings(built_.tree.entries);
    return !built_.tree.entries.empty();
}

// In the order of the page numbers; lines whose number is no integer come last, in list order.
void Builder::FromPageList() {
    const SettingsDocument& settings = sources_.settings;
    std::vector<std::pair<std::int64_t, const std::string*>> pages;
    const std::vector<std::string> lines = ExtractPageList(settings.Lines());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines without a usable number keep INT64_MAX and sort last; stable_sort keeps list order
        // among equal numbers. Numbers 3, 1 and "x" give the order 1, 3, x.
        std::int64_t number = INT64_MAX;
        try {
            number = PageLineNumber(lines[i]);
        } catch (const Error&) {
            // check reports the line; its page still has a place in the contents
        }
        // Lines whose path is no store file are skipped silently.
        if (const std::string* page = files_.Find(PageLinePath(lines[i], settings))) {
            pages.emplace_back(number, page);
        }
    }
    std::stable_sort(pages.begin(), pages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::unordered_set<const std::string*> added;
    for (const auto& [number, storePath] : pages) {
        // A page listed twice is added only once, at its first place after sorting.
        if (added.insert(storePath).second) AddPage(*storePath);
    }
}

// The page under its title, with its headings below it, levels closed up (an h3 right under the
// page is one level down).
void Builder::AddPage(const std::string& storePath) {
    const PageOutline outline = ReadPageOutline(PageUtf8Text(storePath));
    // The reading direction comes from the first page added.
    if (built_.tree.entries.empty()) built_.tree.rightToLeft = outline.rightToLeft;
    std::string title = outline.title;
    // The title falls back to the first heading, then to the file name.
    if (title.empty() && !outline.headings.empty()) title = outline.headings.front().text;
    if (title.empty()) title = FileNameOf(storePath);
    built_.tree.entries.push_back({0, storePath, title});
    std::vector<int> open;  // heading levels above the next one
    for (std::size_t i = 0; i < outline.headings.size(); ++i) {
        const PageHeading& heading = outline.headings[i];
        if (i == 0 && heading.text == title) continue;  // the page's own title again
        while (!open.empty() && open.back() >= heading.level) open.pop_back();
        open.push_back(heading.level);
        built_.tree.entries.push_back({static_cast<std::int32_t>(open.size()),
                                       storePath + "#" + FragmentOf(heading.id), heading.text});
    }
}

// The limits of the entry: levels, titles and the number of entries.
void Builder::Finish() {
    // Entries deeper than kMaxContentsDepth are dropped. Targets that are too long or hold control
    // bytes are cleared, but their entries stay. Control bytes in titles become spaces.
    std::vector<ContentsEntry>& entries = built_.tree.entries;
    std::size_t tooDeep = 0;
    bool cut = false;
    std::vector<ContentsEntry> kept;
    kept.reserve(entries.size());
    for (ContentsEntry& entry : entries) {
        if (entry.depth > kMaxContentsDepth) {
            ++tooDeep;
            continue;
        }
        if (entry.target.size() > kMaxContentsTarget || HasControlByte(entry.target)) {
            entry.target.clear();  // no link can be kept of it
        }
        for (char& c : entry.title) {
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        }
        entry.title = CutTitle(std::move(entry.title), cut);
        // An empty title becomes the ellipsis, so no kept entry is untitled.
        if (entry.title.empty()) entry.title = kUntitled;
        kept.push_back(std::move(entry));
    }
    DropEmptyHeadings(kept);
    const std::size_t tooMany =
        kept.size() > kMaxContentsEntries ? kept.size() - kMaxContentsEntries : 0;
    if (tooMany > 0) {
        // DropEmptyHeadings runs again on the list cut to kMaxContentsEntries.
        kept.resize(kMaxContentsEntries);
        DropEmptyHeadings(kept);
    }
    entries = std::move(kept);
    // Warnings about the whole tree are reported once each, under the "contents" subject.
    if (tooDeep > 0) Warn(kContentsSubject, messages::ContentsTooDeep(tooDeep));
    if (tooMany > 0) Warn(kContentsSubject, messages::ContentsTooMany(tooMany));
    if (cut) Warn(kContentsSubject, std::string(messages::kContentsLongTitle));
}

}  // namespace

// Keys are made with an empty base path. stable_sort keeps the first-listed of any paths sharing a
// key ahead, so Find returns that one. The stored pointers require storePaths not to change while
// this lives.
StoreFiles::StoreFiles(const std::vector<std::string>& storePaths) {
    byKey_.reserve(storePaths.size());
    for (const std::string& path : storePaths) byKey_.emplace_back(LookupKey("", path), &path);
    std::stable_sort(byKey_.begin(), byKey_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Returns a pointer to the original store path, which Builder::PageUtf8Text relies on to find the
// file's index.
const std::string* StoreFiles::Find(std::string_view path) const {
    const std::string key = LookupKey("", path);
    const auto found =
        std::lower_bound(byKey_.begin(), byKey_.end(), key,
                         [](const auto& a, const std::string& k) { return a.first < k; });
    return found != byKey_.end() && found->first == key ? found->second : nullptr;
}

ResolvedLink ResolveContentsLink(std::string_view href, std::string_view pageStorePath,
                                 const StoreFiles& files) {
    ResolvedLink link;
    const std::size_t hash = href.find('#');
    const std::string_view fragment =
        hash == std::string_view::npos ? std::string_view() : href.substr(hash + 1);
    // The path ends at the first "#" or "?"; when both are missing the whole href is the path.
    std::string_view path = href.substr(0, std::min(hash, href.find('?')));
    std::vector<std::string> folders = FolderOf(pageStorePath);
    const std::size_t colon = path.find(':');
    // A colon before any separator marks a scheme. Only "folivra:" resolves, from the
    // publication's top; any other scheme, such as "http:", is Outside.
    if (colon != std::string_view::npos && path.find_first_of("/\\") > colon) {
        if (!EqualsIgnoringAsciiCase(path.substr(0, colon), "folivra")) {
            link.kind = ResolvedLink::Kind::Outside;
            return link;
        }
        path.remove_prefix(colon + 1);
        folders.clear();
    }
    if (path.starts_with("//") || path.starts_with("\\\\")) {
        link.kind = ResolvedLink::Kind::Outside;
        return link;
    }
    if (path.starts_with('/') || path.starts_with('\\')) folders.clear();
    // A path ending in a separator is returned as constructed, with no target.
    if (path.ends_with('/') || path.ends_with('\\')) return link;  // a folder is no file
    std::optional<std::string> joined;
    if (path.empty()) {
        // An href that is only a fragment refers to the page itself, and its store path is used
        // without conversion.
        joined = std::string(pageStorePath);
    } else {
        joined = Joined(std::move(folders), PercentDecoded(path));
    }
    if (!joined) {
        link.kind = ResolvedLink::Kind::Outside;
        return link;
    }
    const std::string* file = nullptr;
    try {
        // The joined path is UTF-8 while store paths are 8-bit text, so it is converted before
        // lookup.
        file = files.Find(path.empty() ? *joined : Utf8ToAnsi(*joined));
    } catch (const Error&) {
        file = nullptr;  // a name the code page cannot hold is no file of the publication
    }
    if (file == nullptr) return link;
    link.kind = ResolvedLink::Kind::Inside;
    link.target = *file;
    // The fragment is appended as written, without percent-decoding or encoding. Page
    // "docs/a/p.htm" with href "../b.htm#top" gives "docs/b.htm#top" when that file exists.
    if (!fragment.empty()) link.target.append(1, '#').append(fragment);
    return link;
}

BuiltContents BuildContents(const ContentsSources& sources) {
    // Each call uses a fresh Builder, so the link count and the warnings never carry over between
    // calls.
    return Builder(sources).Build();
}

}  // namespace folivra
