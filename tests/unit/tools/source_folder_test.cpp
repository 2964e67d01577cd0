/*
 * Unit tests for the source-folder helpers. StorePathOf turns a UTF-8 relative name into the
 * publication's code page, or refuses a name the reader cannot store or ask for. BasePathOf ends a
 * base path in a separator and limits its length. CheckDistinctKeys catches store paths that share
 * a lookup key, and CollectSourceFiles decides what happens to each link in a real scratch folder.
 * Refusals are matched on their exact Error text, so a reworded message in the helpers must be
 * reworded here too.
 */
#include "source_folder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "error.h"
#include "test_container.h"

namespace folivra::pack {
namespace {

TEST(SourceFolderTest, StorePathsAreWrittenInTheCodePage) {
    // The UTF-8 name comes back as single code-page bytes, so the two-byte sequence becomes one
    // byte. ".folivra" further down a path is accepted; the refused cases below show that only the
    // top-level folder is reserved, in any letter case and with either separator.
    EXPECT_EQ(StorePathOf("Pages/Caf\xC3\xA9 Menu.htm"), "Pages/Caf\xE9 Menu.htm");
    EXPECT_EQ(StorePathOf("pages/.folivra/x.htm"), "pages/.folivra/x.htm");
    struct Case {
        std::string name;
        std::string message;
    };
    // Each refused name is paired with the whole message its Error must carry.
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
        {".folivra\\Flash-Player\\ruffle.js.zst",
         "the file name '.folivra\\Flash-Player\\ruffle.js.zst' lies in the folder "
         "'.folivra/', which holds the reader's own entries"},
    };
    // An accepted name records a failure instead of stopping the test, so one run reports every
    // name that slipped through.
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
    // A missing separator is added, "/" after this POSIX path, and the name is converted to the
    // code page like a store path. A path that already ends in "\\" keeps it, and an empty path
    // stays empty with nothing added.
    EXPECT_EQ(BasePathOf("/home/jos\xC3\xA9/Book"), "/home/jos\xE9/Book/");
    EXPECT_EQ(BasePathOf("D:\\Books\\Course One\\"), "D:\\Books\\Course One\\");
    EXPECT_EQ(BasePathOf(""), "");
    // 254 characters plus the added separator make 255, which is accepted. 255 characters would
    // make 256 and are refused, so the limit lies at 255 bytes of base path.
    EXPECT_EQ(BasePathOf(std::string(254, 'a')).size(), 255u);
    EXPECT_THROW(BasePathOf(std::string(255, 'a')), Error);
    // The '|' rule for store paths also holds for the base path.
    EXPECT_THROW(BasePathOf("/a|b/"), Error);
}

TEST(SourceFolderTest, RefusesTwoStorePathsWithOneLookupKey) {
    // Names that differ only in a byte above ASCII stay distinct keys. ASCII letter case alone
    // (below) and "\\" against "/" (last case) collide.
    EXPECT_NO_THROW(CheckDistinctKeys("/b/", {"a.htm", "b.htm", "\xC9.htm", "\xE9.htm"}));
    try {
        // The error names the earlier and the later colliding path in list order, even with an
        // unrelated name between them.
        CheckDistinctKeys("/b/", {"A.htm", "x.htm", "a.htm"});
        ADD_FAILURE() << "accepted A.htm and a.htm";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "'A.htm' and 'a.htm' would have the same name in the publication, which ignores "
                  "letter case");
    }
    // Backslash and slash are the same separator once both paths become lookup keys.
    EXPECT_THROW(CheckDistinctKeys("/b/", {"img\\a.gif", "img/a.gif"}), Error);
}

// Each link pack refuses is named for what it really is: the error says where it leads.
TEST(SourceFolderTest, NamesWhatARefusedLinkLeadsTo) {
    namespace fs = std::filesystem;
    // Everything is built under a scratch folder, with the source folder "site" one level down so
    // that links can lead just outside it.
    const testing::ScratchDir scratch("folivra-links");
    const fs::path root = scratch.Path() / "site";
    fs::create_directories(root / "images");
    std::ofstream(root / "index.htm") << "<p>home</p>";
    // A real FIFO and, below, a real Unix socket give the links targets of those exact file types.
    ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (root / "socket").string();
    // The path and its terminating NUL must fit in the fixed sun_path array, hence strictly less
    // than its size.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    // size() + 1 copies the NUL as well.
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the socket leaves its file on disk, which is all the link needs to point at.
    close(listening);
    // "private" sits beside "site", so "../private" names a real folder outside the source folder.
    fs::create_directories(scratch.Path() / "private");
    struct Case {
        std::string target;
        std::string message;  // empty: check passes over the link
        // True only for the pipe and socket cases: with OtherItems::Skip those links are passed
        // over and the collection still succeeds.
        bool checkSkips;
    };
    const Case cases[] = {
        {"pipe", "the link 'link' names a named pipe (FIFO), not a file; only files are packed",
         true},
        {"socket", "the link 'link' names a socket, not a file; only files are packed", true},
        {"/dev/null", "the link 'link' leads outside the source folder", false},
        {".", "the link 'link' names the source folder itself; only files are packed", false},
        {root.string(), "the link 'link' names the source folder itself; only files are packed",
         false},
        {"images", "the link 'link' names a folder; only files are packed", false},
        {"..", "the link 'link' leads outside the source folder", false},
        {"../private", "the link 'link' leads outside the source folder", false},
        {"missing.htm", "the link 'link' leads nowhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Drops the previous case's link, since create_symlink fails when the name already exists.
        fs::remove(root / "link");
        fs::create_symlink(c.target, root / "link");
        try {
            // The pipe and socket are passed in the second argument and are not refused
            // themselves; the final case still packs with Refuse. So in each case the error can
            // only come from the link.
            CollectSourceFiles(root, {root / "pipe", root / "socket"}, OtherItems::Refuse);
            ADD_FAILURE() << "packed a link to " << c.target;
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        if (c.checkSkips) {
            const SourceFiles checked =
                CollectSourceFiles(root, {root / "pipe", root / "socket"}, OtherItems::Skip);
            // Only index.htm remains: the skipped link adds nothing.
            ASSERT_EQ(checked.files.size(), 1u);
            EXPECT_EQ(checked.files[0].storePath, "index.htm");
        }
    }
    fs::remove(root / "link");
    // A link to a file inside the folder is packed as its own entry, so index.htm and link give 2
    // files.
    fs::create_symlink("index.htm", root / "link");
    EXPECT_EQ(
        CollectSourceFiles(root, {root / "pipe", root / "socket"}, OtherItems::Refuse).files.size(),
        2u);
}

}  // namespace
}  // namespace folivra::pack
