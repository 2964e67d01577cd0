#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the contents are made of, read from HTML in UTF-8 with libxml2's HTML parser: the nested
// lists of links of an author's contents page, or a page's title and headings. Nothing here knows
// the publication; links stay as written. Bad input never throws: it gives what can be read.
namespace folivra {

// One list item: its nesting level among list items (0 outside any other), its first link as
// written ("" when it has none) and its text, white space collapsed.
struct ListedLink {
    std::size_t depth = 0;
    std::string href;
    std::string title;
};

struct ContentsPageLinks {
    std::vector<ListedLink> items;
    bool rightToLeft = false;  // dir="rtl" on the page's html or body element
};

// The lists that make the contents, in document order: those of the first <nav> marked as the
// contents (epub:type or role "toc"/"doc-toc"), else the one outermost list with the most links
// (a site's menus and sidebars, in a <nav> or not, are smaller than its contents).
ContentsPageLinks ReadContentsPage(std::string_view utf8);

// A heading h1 to h3 with the id it can be linked to: its own, or that of an anchor inside it.
struct PageHeading {
    int level = 1;
    std::string id;
    std::string text;
};

struct PageOutline {
    std::string title;  // of the <title> element
    std::vector<PageHeading> headings;
    bool rightToLeft = false;
};

// The title and the headings h1 to h3 that have an id, in document order.
PageOutline ReadPageOutline(std::string_view utf8);

}  // namespace folivra
