/*
 * Checks how a publication's contents tree is built. It covers resolving links among the store
 * paths, reading the tree from a named contents page and falling back to the page list in the
 * settings. It also covers the limits on depth, count and title length, and the warnings for what
 * is left out. Files hands BuildContents the settings, the store paths in sorted order and a
 * loader that returns a file's bytes by its position in that list.
 */
#include "contents_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "contents_messages.h"
#include "error.h"
#include "settings_document.h"

namespace folivra {
namespace {

// A publication's files: store paths with their bytes.
class Files {
  public:
    // The map iterates in key order, so paths_ is sorted and a position in it names the same file
    // every time.
    explicit Files(std::map<std::string, std::string> files) : files_(std::move(files)) {
        for (const auto& [path, bytes] : files_) paths_.push_back(path);
    }
    BuiltContents Build(const std::vector<std::string>& settingsLines) {
        const SettingsDocument settings(settingsLines);
        // The loader uses at(), so an out-of-range position throws rather than reading past the
        // end.
        return BuildContents(
            {settings, paths_, [&](std::size_t index) { return files_.at(paths_.at(index)); }});
    }

  private:
    std::map<std::string, std::string> files_;
    std::vector<std::string> paths_;
};

std::vector<std::string> Lines(const BuiltContents& built) {
    std::vector<std::string> lines;
    for (const ContentsEntry& e : built.tree.entries) {
        lines.push_back(std::to_string(e.depth) + " " + e.target + " " + e.title);
    }
    return lines;
}

std::vector<std::string> Warnings(const BuiltContents& built) {
    std::vector<std::string> lines;
    for (const ContentsWarning& w : built.warnings) lines.push_back(w.storePath + ": " + w.text);
    return lines;
}

TEST(ContentsBuilderTest, LinksResolveAmongThePublicationsFiles) {
    const std::vector<std::string> paths = {"index.htm", "Docs/Intro.htm", "docs/img/x.png",
                                            "Docs/Caf\xE9 au lait.htm"};
    const StoreFiles files(paths);
    using Kind = ResolvedLink::Kind;
    // Lookup ignores case and returns the stored spelling: "docs/img/x.png" keeps its lowercase
    // folder while intro.htm comes back as "Docs/Intro.htm". A fragment is kept and a query
    // dropped. A leading slash or the Folivra: prefix starts at the publication root, and a
    // backslash counts as a separator. Percent-encoded UTF-8 is decoded into the store's bytes,
    // with é becoming 0xE9. A folder, an unknown file or a name with no such bytes leads nowhere;
    // climbing above the root, another scheme or "//" leads outside.
    const struct {
        const char* href;
        const char* from;
        Kind kind;
        const char* target;
    } cases[] = {
        {"intro.htm", "docs/toc.htm", Kind::Inside, "Docs/Intro.htm"},
        {"INTRO.HTM#Part%202", "docs/toc.htm", Kind::Inside, "Docs/Intro.htm#Part%202"},
        {"./intro.htm?x=1", "docs/toc.htm", Kind::Inside, "Docs/Intro.htm"},
        {"../index.htm", "docs/toc.htm", Kind::Inside, "index.htm"},
        {"/index.htm", "docs/toc.htm", Kind::Inside, "index.htm"},
        {"Folivra:docs/intro.htm", "docs/toc.htm", Kind::Inside, "Docs/Intro.htm"},
        {"img\\x.png", "docs/toc.htm", Kind::Inside, "docs/img/x.png"},
        {"Caf%C3%A9%20au%20lait.htm", "docs/toc.htm", Kind::Inside, "Docs/Caf\xE9 au lait.htm"},
        {"#top", "docs/intro.htm", Kind::Inside, "Docs/Intro.htm#top"},
        {"missing.htm", "docs/toc.htm", Kind::Nowhere, ""},
        {"img/", "docs/toc.htm", Kind::Nowhere, ""},
        {"%E2%82%AC%E2%82%AC.htm", "docs/toc.htm", Kind::Nowhere, ""},  // not in the code page
        {"../../index.htm", "docs/toc.htm", Kind::Outside, ""},
        {"http://example.com/a.htm", "toc.htm", Kind::Outside, ""},
        {"mailto:a@b.c", "toc.htm", Kind::Outside, ""},
        {"javascript:alert(1)", "toc.htm", Kind::Outside, ""},
        {"//example.com/a.htm", "toc.htm", Kind::Outside, ""},
        {"file:///etc/passwd", "toc.htm", Kind::Outside, ""},
    };
    for (const auto& c : cases) {
        const ResolvedLink link = ResolveContentsLink(c.href, c.from, files);
        EXPECT_EQ(link.kind, c.kind) << c.href;
        EXPECT_EQ(link.target, c.target) << c.href;
    }
}

// The contents page's lists, links leading nowhere or outside left out with a warning each; a
// heading that groups nothing left is dropped too; titles in the page's own character set.
TEST(ContentsBuilderTest, TheContentsPageGivesTheTree) {
    Files files({{"toc.htm",
                  "<meta charset='iso-8859-1'><ul><li><a href='a.htm'>Caf\xE9</a>"
                  "<ul><li><a href='gone.htm'>Gone</a></li><li><a href='a.htm#s'></a></li></ul>"
                  "</li><li>Only outside<ul><li><a href='http://x.org/'>X</a></li></ul></li>"
                  "<li><a href='toc.htm'>This page</a></li></ul>"},
                 {"a.htm", "<h1 id=s>S</h1>"}});
    // The settings name TOC.htm and it is found as toc.htm. "Café" arrives in ISO-8859-1 and comes
    // out as UTF-8, and the link with no text takes its file name as title. The heading whose only
    // child led outside is dropped, while a link to the contents page itself stays.
    const BuiltContents built = files.Build({"CONTENTSPAGE=TOC.htm"});
    EXPECT_EQ(Lines(built), (std::vector<std::string>{"0 a.htm Caf\xC3\xA9", "1 a.htm#s a.htm",
                                                      "0 toc.htm This page"}));
    EXPECT_EQ(Warnings(built), (std::vector<std::string>{
                                   "toc.htm: " + messages::ContentsLinkNowhere("gone.htm"),
                                   "toc.htm: " + messages::ContentsLinkOutside("http://x.org/")}));
    EXPECT_FALSE(built.tree.rightToLeft);
}

// Pages in the order of their numbers, each under its title (else its first heading, else its
// file name), its headings with ids below it, the one that repeats the title left out.
TEST(ContentsBuilderTest, WithoutAContentsPageThePageListGivesTheTree) {
    Files files({{"a.htm",
                  "<title>Alpha</title><h1 id=t>Alpha</h1><h3 id=x>X</h3><h2 id=y>Y</h2>"
                  "<h3 id='z z'>Z</h3>"},
                 {"b.htm", "<h2 id=q>Q</h2>"},
                 {"c.htm", "<html dir=rtl><p>no title"}});
    // a.htm is listed twice and gets one entry, and missing.htm is skipped. In a.htm the h1
    // repeats the title and is left out; the h3 before any h2 still sits one level down, and the
    // h3 after the h2 two levels, its id "z z" becoming z%20z. b.htm has no title, so its first
    // heading names it and is not repeated below; c.htm has neither and is named by its file.
    const std::vector<std::string> settings = {"##### PAGES #####", "b.htm|1|", "missing.htm|2|",
                                               "A.HTM|0|",          "c.htm|x|", "a.htm|3|",
                                               "##### END #####"};
    const BuiltContents built = files.Build(settings);
    EXPECT_EQ(Lines(built),
              (std::vector<std::string>{"0 a.htm Alpha", "1 a.htm#x X", "1 a.htm#y Y",
                                        "2 a.htm#z%20z Z", "0 b.htm Q", "0 c.htm c.htm"}));
    EXPECT_FALSE(built.tree.rightToLeft);  // the first page's direction

    // A contents page that is missing, or holds no links into the publication, gives way too.
    for (const std::string named : {"none.htm", "c.htm"}) {
        std::vector<std::string> withPage = settings;
        withPage.insert(withPage.begin(), "CONTENTSPAGE=" + named);
        // none.htm does not exist and c.htm holds no links, so each gives a warning first and the
        // tree equals the one from the page list.
        const BuiltContents fallback = files.Build(withPage);
        EXPECT_EQ(Lines(fallback), Lines(built)) << named;
        ASSERT_FALSE(fallback.warnings.empty());
        EXPECT_EQ(fallback.warnings.front().text, named == "c.htm"
                                                      ? messages::kContentsPageWithoutLinks
                                                      : messages::kContentsPageMissing);
    }
}

TEST(ContentsBuilderTest, WhatLiesBeyondTheLimitsIsLeftOutWithAWarning) {
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<ul><li><a href='a.htm'>A</a>";
    std::string wide = "<ul>";
    for (std::size_t i = 0; i < kMaxContentsEntries + 5; ++i) wide += "<li><a href='a.htm'>A</a>";
    const std::string longTitle(kMaxContentsTitle + 10, 'x');
    Files files({{"deep.htm", deep},
                 {"wide.htm", wide},
                 {"long.htm",
                  "<meta charset=utf-8><ul><li><a href='a.htm'>\xC3\xA9" + longTitle + "</a></ul>"},
                 {"binary.htm", std::string("\0\0\0", 3)},
                 {"a.htm", ""}});

    const BuiltContents deepBuilt = files.Build({"CONTENTSPAGE=deep.htm"});
    ASSERT_FALSE(deepBuilt.tree.entries.empty());
    // Ten thousand levels are cut to kMaxContentsDepth, so the entries, one per level, may number
    // at most one more than that.
    EXPECT_LE(deepBuilt.tree.entries.back().depth, kMaxContentsDepth);
    const std::size_t levels = deepBuilt.tree.entries.size();
    if (levels > static_cast<std::size_t>(kMaxContentsDepth) + 1) ADD_FAILURE() << levels;

    const BuiltContents wideBuilt = files.Build({"CONTENTSPAGE=wide.htm"});
    // The five items past kMaxContentsEntries are counted in one warning filed under "contents"
    // rather than under a file.
    EXPECT_EQ(wideBuilt.tree.entries.size(), kMaxContentsEntries);
    EXPECT_EQ(Warnings(wideBuilt),
              std::vector<std::string>{"contents: " + messages::ContentsTooMany(5)});

    const BuiltContents longBuilt = files.Build({"CONTENTSPAGE=long.htm"});
    ASSERT_EQ(longBuilt.tree.entries.size(), 1u);
    // The cut counts bytes: the two bytes of é plus kMaxContentsTitle - 2 letters fill the limit
    // exactly.
    EXPECT_EQ(longBuilt.tree.entries[0].title,
              "\xC3\xA9" + longTitle.substr(0, kMaxContentsTitle - 2));
    EXPECT_EQ(Warnings(longBuilt),
              std::vector<std::string>{"contents: " + std::string(messages::kContentsLongTitle)});

    const BuiltContents binary = files.Build({"CONTENTSPAGE=binary.htm"});
    // Three zero bytes are taken for a binary page.
    EXPECT_EQ(Warnings(binary).front(),
              "binary.htm: " + std::string(messages::kContentsLooksBinary));
}

TEST(ContentsBuilderTest, ManyDeadLinksAreCountedAfterTheFirstFew) {
    std::string page = "<ul>";
    for (int i = 0; i < 50; ++i) page += "<li><a href='gone" + std::to_string(i) + ".htm'>G</a>";
    Files files({{"toc.htm", page}, {"a.htm", ""}});
    const std::vector<std::string> warnings =
        Warnings(files.Build({"CONTENTSPAGE=toc.htm", "##### PAGES #####", "a.htm|0|"}));
    ASSERT_GE(warnings.size(), 21u);
    // Fifty dead links with 30 counted leave 20 reported one by one.
    EXPECT_EQ(warnings[20], "toc.htm: 30 more contents links were left out");
}

}  // namespace
}  // namespace folivra
