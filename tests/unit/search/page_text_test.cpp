/*
 * Tests ExtractPageText, which turns a page's markup into title, headings and body text, flags
 * redirect-only pages and collects warnings. It also tests DeclaredCharset and IsSearchablePage.
 * Text is decoded by the page's own declaration or byte order mark, falling back to the code page
 * passed in. Bad input yields a warning and never an exception.
 */
#include "page_text.h"

#include <gtest/gtest.h>

#include "search_messages.h"

namespace folivra {
namespace {

// The code page passed in, used when a page declares no character set or an unknown one.
constexpr std::string_view k1252 = "WINDOWS-1252";

// Runs of whitespace collapse and ends are trimmed. Style, script and noscript content is dropped.
// An inline tag such as <b> joins "bo" and "ld" with no space, while <br> and block elements
// separate words. Entities are decoded, and a run of &nbsp; becomes one space.
TEST(ExtractPageText, TitleHeadingsAndBodyWithoutScriptsOrStyles) {
    const PageText text = ExtractPageText(
        "<html><head><title> The  Title </title><style>p{color:red}</style>"
        "<script>var hidden = 'scriptword';</script></head>"
        "<body><h1>First</h1><p>Body <b>bo</b>ld<br>next</p><h2>Second</h2>"
        "<noscript>fallback</noscript><div>end&amp;&eacute;</div>"
        "<p>no&nbsp;&nbsp; break&nbsp;space</p></body></html>",
        k1252);
    EXPECT_EQ(text.title, "The Title");
    EXPECT_EQ(text.headings, "First Second");
    EXPECT_EQ(text.body, "Body bold next end&é no break space");
    EXPECT_TRUE(text.warnings.empty());
}

// A page that only sends the reader elsewhere: a refresh to a target within a few seconds and
// little text besides. A refresh without a target, a slow one, or a page with much to read is a
// page like any other.
TEST(ExtractPageText, TellsPagesThatOnlyRedirect) {
    // More than enough text to make a page with a quick refresh count as one to read.
    const std::string longText(1100, 'x');
    const struct {
        std::string page;
        bool redirect;
    } cases[] = {
        {"<title>Redirection</title><meta http-equiv=\"refresh\" content=\"0;URL=../x.html\">"
         "<p>Redirecting to <a href=../x.html>../x.html</a>...</p>",
         true},
        {"<meta http-equiv=\"Refresh\" content=\"0;URL='write/a.html'\"><p>Redirecting...</p>",
         true},
        {"<META HTTP-EQUIV=refresh CONTENT=\"3, url = b.htm\"><p>Moved.</p>", true},
        {"<meta http-equiv=\"refresh\" content=\"0\"><p>Reloads itself.</p>", false},
        {"<meta http-equiv=\"refresh\" content=\"0; url=\"><p>No target.</p>", false},
        {"<meta http-equiv=\"refresh\" content=\"300; url=a.htm\"><p>Slow.</p>", false},
        {"<meta http-equiv=\"refresh\" content=\"url=a.htm\"><p>No delay.</p>", false},
        {"<meta name=\"refresh\" content=\"0; url=a.htm\"><p>Not a declaration.</p>", false},
        {"<meta http-equiv=\"refresh\" content=\"0; url=a.htm\"><p>" + longText + "</p>", false},
        {"<p>An ordinary page.</p>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractPageText(c.page, k1252).redirect, c.redirect) << c.page;
    }
}

TEST(ExtractPageText, BrokenMarkupIsRecovered) {
    // Unclosed, stray and malformed tags are tolerated: <td> still separates "one" from "two", and
    // the h3 text still counts as a heading.
    const PageText text = ExtractPageText("<p>one<td>two</b></i><h3>three<p>four<<>>five", k1252);
    EXPECT_EQ(text.headings, "three");
    EXPECT_NE(text.body.find("one two"), std::string::npos) << text.body;
    EXPECT_NE(text.body.find("four"), std::string::npos) << text.body;
}

struct CharsetCase {
    std::string page;
    const char* charset;
    const char* body;
};

TEST(ExtractPageText, ReadsThePageInItsOwnCharacterSet) {
    // DeclaredCharset gives the declared name in upper case, or "" when there is none. A declared
    // iso-8859-1 is read as WINDOWS-1252, so byte 0x80 decodes to €. A UTF-8 or UTF-16LE byte
    // order mark counts as a declaration.
    const CharsetCase cases[] = {
        {"<p>caf\xE9</p>", "", "café"},  // no declaration: the code page
        {"<meta charset=\"utf-8\"><p>café</p>", "UTF-8", "café"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-15\">"
         "<p>\xA4uro</p>",
         "ISO-8859-15", "€uro"},
        {"<meta charset=iso-8859-1><p>\x80</p>", "WINDOWS-1252", "€"},
        {"<META CHARSET='Shift_JIS'><p>\x93\x8C\x8B\x9E</p>", "SHIFT_JIS", "東京"},
        {"\xEF\xBB\xBF<p>café</p>", "UTF-8", "café"},
        {std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10), "UTF-16LE", "é"},
    };
    for (const CharsetCase& c : cases) {
        EXPECT_EQ(DeclaredCharset(c.page), c.charset) << c.page;
        const PageText text = ExtractPageText(c.page, k1252);
        EXPECT_EQ(text.body, c.body) << c.page;
        EXPECT_TRUE(text.warnings.empty()) << c.page;
    }
}

TEST(ExtractPageText, BadInputGivesAWarningNeverAnError) {
    // The unknown name, upper-cased, is reported in one warning, and the page is read with the
    // code page instead.
    const PageText unknown = ExtractPageText("<meta charset=no-such-set><p>caf\xE9</p>", k1252);
    EXPECT_EQ(unknown.body, "café");
    ASSERT_EQ(unknown.warnings.size(), 1u);
    EXPECT_EQ(unknown.warnings[0], messages::PageUnknownCharset("NO-SUCH-SET", k1252));

    // The length 13 keeps the NUL bytes that make the page look binary; such a page gets no body
    // at all.
    const PageText binary = ExtractPageText(std::string("GIF89a\0\0\x01<p>x", 13), k1252);
    EXPECT_EQ(binary.body, "");
    EXPECT_EQ(binary.warnings, std::vector<std::string>{std::string(messages::kPageLooksBinary)});

    // Each byte that is not valid UTF-8 becomes U+FFFD, encoded EF BF BD.
    const PageText invalid = ExtractPageText("<meta charset=utf-8><p>a\xFF\xFE b</p>", k1252);
    EXPECT_EQ(invalid.body, "a\xEF\xBF\xBD\xEF\xBF\xBD b");
}

TEST(ExtractPageText, TextBeyondTheLimitIsDropped) {
    // The page exceeds kMaxPageText by 1 MiB; the body keeps about the limit, between 1 KiB under
    // and 128 KiB over, with one too-large warning.
    std::string page = "<p>";
    const std::string word = "lorem ipsum ";
    while (page.size() < kMaxPageText + 1024 * 1024) page += word;
    const PageText text = ExtractPageText(page, k1252);
    EXPECT_LE(text.body.size(), kMaxPageText + 128 * 1024);
    EXPECT_GE(text.body.size(), kMaxPageText - 1024);
    EXPECT_EQ(text.warnings, std::vector<std::string>{std::string(messages::kPageTooLarge)});
}

// Only a final .htm, .html or .xhtml in any case counts; a bare "htm" has no dot and
// "page.htm.bak" ends otherwise.
TEST(IsSearchablePage, HtmlEndingsInAnyCase) {
    EXPECT_TRUE(IsSearchablePage("a/b.htm"));
    EXPECT_TRUE(IsSearchablePage("A.HTML"));
    EXPECT_TRUE(IsSearchablePage("x.xhtml"));
    EXPECT_FALSE(IsSearchablePage("style.css"));
    EXPECT_FALSE(IsSearchablePage("htm"));
    EXPECT_FALSE(IsSearchablePage("page.htm.bak"));
}

}  // namespace
}  // namespace folivra
