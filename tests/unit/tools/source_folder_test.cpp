#include "source_folder.h"

#include <gtest/gtest.h>

#include "error.h"

namespace folivra::pack {
namespace {

TEST(SourceFolderTest, StorePathsAreWrittenInTheCodePage) {
    EXPECT_EQ(StorePathOf("Pages/Caf\xC3\xA9 Menu.htm"), "Pages/Caf\xE9 Menu.htm");
    EXPECT_EQ(StorePathOf("pages/.folivra/x.htm"), "pages/.folivra/x.htm");
    struct Case {
        std::string name;
        std::string message;
    };
    const Case refused[] = {
        {"a|b.htm", "the file name 'a|b.htm' contains '|', which a publication cannot store"},
        {"a\nb.htm", "the file name 'a\nb.htm' contains a control character"},
        {"style.css?v=2",
         "the file name 'style.css?v=2' contains '?' or '#', which no page can "
         "ask for (they start a URL's query or fragment)"},
        {"notes#1.htm",
         "the file name 'notes#1.htm' contains '?' or '#', which no page can ask "
         "for (they start a URL's query or fragment)"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.htm",
         "the file name '\xE6\x97\xA5\xE6\x9C\xAC.htm' cannot be written in the publication's "
         "code page (WINDOWS-1252)"},
        {".Folivra/runtime",
         "the file name '.Folivra/runtime' lies in the folder '.folivra/', "
         "which holds the reader's own entries"},
    };
    for (const Case& c : refused) {
        try {
            StorePathOf(c.name);
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(SourceFolderTest, BasePathEndsInASeparatorAndFitsTheTrailer) {
    EXPECT_EQ(BasePathOf("/home/jos\xC3\xA9/Book"), "/home/jos\xE9/Book/");
    EXPECT_EQ(BasePathOf("D:\\Books\\Course One\\"), "D:\\Books\\Course One\\");
    EXPECT_EQ(BasePathOf(""), "");
    EXPECT_EQ(BasePathOf(std::string(254, 'a')).size(), 255u);
    EXPECT_THROW(BasePathOf(std::string(255, 'a')), Error);
    EXPECT_THROW(BasePathOf("/a|b/"), Error);
}

TEST(SourceFolderTest, RefusesTwoStorePathsWithOneLookupKey) {
    EXPECT_NO_THROW(CheckDistinctKeys("/b/", {"a.htm", "b.htm", "\xC9.htm", "\xE9.htm"}));
    try {
        CheckDistinctKeys("/b/", {"A.htm", "x.htm", "a.htm"});
        ADD_FAILURE() << "accepted A.htm and a.htm";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "'A.htm' and 'a.htm' would have the same name in the publication, which ignores "
                  "letter case");
    }
    EXPECT_THROW(CheckDistinctKeys("/b/", {"img\\a.gif", "img/a.gif"}), Error);
}

}  // namespace
}  // namespace folivra::pack
