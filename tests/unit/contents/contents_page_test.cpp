#include "contents_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folivra {
namespace {

// The items as "<depth> <href> <title>" lines, for compact expectations.
std::vector<std::string> Lines(const ContentsPageLinks& links) {
    std::vector<std::string> lines;
    for (const ListedLink& item : links.items) {
        lines.push_back(std::to_string(item.depth) + " " + item.href + " " + item.title);
    }
    return lines;
}

TEST(ContentsPageTest, NestedListsBecomeTheTree) {
    const struct {
        const char* name;
        std::string page;
        std::vector<std::string> lines;
    } cases[] = {
        {"NestedLists",
         "<ul><li><a href='a.htm'>A</a><ul><li><a href='a.htm#x'>A x</a></li></ul></li>"
         "<li>  <a href='b.htm'> B\n  two </a> tail</li></ul>",
         {"0 a.htm A", "1 a.htm#x A x", "0 b.htm B two"}},
        // a heading without a link keeps its own text; a second link in an item is not an entry
        {"HeadingsAndSecondLinks",
         "<ol><li><span>Part one</span><ol><li><a href='p.htm'>P</a> see <a href='q.htm'>Q</a>"
         "</li></ol></li></ol>",
         {"0  Part one", "1 p.htm P"}},
        // EPUB navigation: the nav marked as the contents wins over an earlier one
        {"MarkedNavWins",
         "<nav><ul><li><a href='x.htm'>Skip</a></li></ul></nav>"
         "<nav epub:type='toc'><ol><li><a href='c1.htm'>One</a></li></ol>"
         "<ol><li><a href='c2.htm'>Two</a></li></ol></nav>",
         {"0 c1.htm One", "0 c2.htm Two"}},
        // a site's menu in an unmarked nav is a list like any other
        {"UnmarkedNavIsAList",
         "<nav><ul><li><a href='n.htm'>N</a></li></ul></nav>"
         "<ul><li><a href='1.htm'>1</a></li><li><a href='2.htm'>2</a></li></ul>",
         {"0 1.htm 1", "0 2.htm 2"}},
        // without a nav: the outermost list with the most links, a sidebar left out
        {"LargestList",
         "<div class='related'><ul><li><a href='i.htm'>index</a></li></ul></div>"
         "<div><ul><li><a href='a.htm'>A</a><ul><li><a href='b.htm'>B</a></li></ul></li></ul>"
         "</div>",
         {"0 a.htm A", "1 b.htm B"}},
        {"ScriptsAndStylesAreNoText",
         "<ul><li><a href='a.htm'>A<script>var x = '<li>';</script><style>p{}</style></a></li>"
         "</ul>",
         {"0 a.htm A"}},
        {"NotHtmlAtAll", std::string("\x01\x02<<>>\xFF\xFE", 8), {}},
        {"UnclosedEverything",
         "<ul><li><a href='a.htm'>A<ul><li><a href='b.htm'>B",
         {"0 a.htm A", "1 b.htm B"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(ReadContentsPage(c.page)), c.lines) << c.name;
}

TEST(ContentsPageTest, DirectionComesFromTheHtmlOrBodyElement) {
    EXPECT_TRUE(ReadContentsPage("<html dir='RTL'><ul><li><a href='a'>a</a></ul>").rightToLeft);
    EXPECT_TRUE(ReadPageOutline("<body dir=rtl><h1 id=x>x</h1>").rightToLeft);
    EXPECT_FALSE(ReadContentsPage("<html><p dir=rtl><ul><li><a href='a'>a</a></ul>").rightToLeft);
}

// Ten thousand levels and fifty thousand items are read without a crash; whatever the parser
// keeps of the nesting comes in order.
TEST(ContentsPageTest, HugeAndDeepPagesAreRead) {
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<ul><li><a href='p.htm'>p</a>";
    const ContentsPageLinks nested = ReadContentsPage(deep);
    ASSERT_FALSE(nested.items.empty());
    for (std::size_t i = 0; i < nested.items.size(); ++i) EXPECT_EQ(nested.items[i].depth, i);

    std::string wide = "<ul>";
    for (int i = 0; i < 50000; ++i) wide += "<li><a href='p" + std::to_string(i) + ".htm'>P</a>";
    EXPECT_EQ(ReadContentsPage(wide + "</ul>").items.size(), 50000u);
}

TEST(ContentsPageTest, OutlineHoldsTheTitleAndHeadingsWithIds) {
    const PageOutline outline = ReadPageOutline(
        "<title> The \n page </title><h1 id='top'>The page</h1><h2>No id</h2>"
        "<h2 id=' a '>A <em>b</em></h2><h3><a name='c'></a>C</h3><h4 id='d'>D</h4>"
        "<h3 id='e'></h3>");
    EXPECT_EQ(outline.title, "The page");
    std::vector<std::string> headings;
    for (const PageHeading& h : outline.headings) {
        headings.push_back(std::to_string(h.level) + " " + h.id + " " + h.text);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"1 top The page", "2 a A b", "3 c C"}));
}

}  // namespace
}  // namespace folivra
