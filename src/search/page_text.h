#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folivra {

// What search keeps of an HTML page: UTF-8 text without markup, scripts or style sheets, white
// space collapsed, and why any of it was dropped.
struct PageText {
    std::string title;
    std::string headings;               // h1 to h6, one after the other
    std::string body;                   // every other text of the page
    std::vector<std::string> warnings;  // ready to print after the page's store path and ": "
    bool redirect = false;  // it only sends the reader elsewhere (page_redirect.h): not indexed
};

// The most text kept of one page; the rest is dropped with a warning.
inline constexpr std::size_t kMaxPageText = 4u << 20;

// The character set of a page: a byte order mark, else a <meta charset> or http-equiv
// declaration in its first 1024 bytes, else defaultCodePage. Labels that browsers read as
// Windows-1252 (ISO-8859-1, US-ASCII) give Windows-1252. The label as found, upper case, or "".
std::string DeclaredCharset(std::string_view page);

// A page's bytes as UTF-8, read in the page's own character set (an unknown one is replaced by
// defaultCodePage, with a warning).
struct PageUtf8 {
    std::string utf8;
    std::vector<std::string> warnings;
};
PageUtf8 PageAsUtf8(std::string_view page, std::string_view defaultCodePage);

// True for bytes that are no page: a zero byte near the start, without a UTF-16 byte order mark.
bool LooksBinary(std::string_view page);

// Reads the page with libxml2's HTML parser, in its own character set (an unknown one is
// replaced by defaultCodePage, with a warning). Never throws for bad input: binary data gives
// empty text and a warning.
// Several threads may read pages at once.
PageText ExtractPageText(std::string_view page, std::string_view defaultCodePage);

// True for the store paths search reads as pages: .htm, .html and .xhtml, any letter case.
bool IsSearchablePage(std::string_view storePath);

}  // namespace folivra
