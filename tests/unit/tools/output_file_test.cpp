// folivra-pack never rewrites a file in place: a file that a reader has open keeps its bytes, and
// the new one has an identity of its own, even with the same size in the same clock tick.
#include "output_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "byte_source.h"
#include "error.h"
#include "test_container.h"

namespace folivra::pack {
namespace {

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OutputFile, ReplacesTheTargetWithANewFile) {
    const testing::ScratchDir folder("folivra-output-file");
    const std::string target = folder.Write("book", "old bytes");
    FileIdentity before;
    ASSERT_TRUE(IdentityOfPath(target, before));
    FileSource reader(target);
    {
        OutputFile out(target);
        out.Stream() << "new bytes";
        out.Commit(OutputFile::Mode::Executable);
    }
    FileIdentity after;
    ASSERT_TRUE(IdentityOfPath(target, after));
    EXPECT_NE(after.inode, before.inode);
    EXPECT_EQ(Contents(target), "new bytes");
    EXPECT_FALSE(reader.Changed());
    std::string kept(9, '\0');
    reader.ReadAt(0, kept.size(), kept.data());
    EXPECT_EQ(kept, "old bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// A file never committed leaves the target as it was and nothing beside it.
TEST(OutputFile, AnUncommittedFileLeavesTheTargetAlone) {
    const testing::ScratchDir folder("folivra-output-file");
    const std::string target = folder.Write("book", "old bytes");
    {
        OutputFile out(target);
        out.Stream() << "half a publ";
    }
    EXPECT_EQ(Contents(target), "old bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// A folder where the file should go is refused before anything is written, and kept; a target
// that turns into a folder meanwhile fails the commit with the path, and leaves nothing beside.
TEST(OutputFile, RefusesAFolderAtTheTarget) {
    const testing::ScratchDir folder("folivra-output-file");
    const std::filesystem::path target = folder.Path() / "book";
    std::filesystem::create_directory(target);
    folder.Write("book/page.htm", "kept");
    try {
        OutputFile out(target);
        ADD_FAILURE() << "a folder was taken as the target";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), target.string() + " is a folder");
    }
    {
        std::filesystem::remove_all(target);
        OutputFile out(target);
        out.Stream() << "new bytes";
        std::filesystem::create_directory(target);
        folder.Write("book/page.htm", "kept");
        EXPECT_THROW(out.Commit(OutputFile::Mode::Normal), Error);
    }
    EXPECT_EQ(Contents(target / "page.htm"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// A signal that ends the tool while it writes takes the unfinished files with it, and the tool
// still ends as that signal ends it. The settings of a publication, exit password included, must
// not stay behind in a ".part" file.
TEST(OutputFile, ASignalThatEndsTheToolRemovesEveryUnfinishedFile) {
    const int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                 SIGXFSZ, SIGALRM, SIGUSR1, SIGABRT};
    for (const int signal : endingSignals) {
        SCOPED_TRACE(strsignal(signal));
        const testing::ScratchDir folder("folivra-output-file");
        const std::string kept = folder.Write("book", "old bytes");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputFile book(kept);
            OutputFile settings(folder.Path() / "settings");
            book.Stream() << "half a publ" << std::flush;
            settings.Stream() << "EXITPASSWORD=secret" << std::flush;
            raise(signal);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Contents(kept), "old bytes");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    }
}

// An ignored signal stays ignored (a tool started under nohup goes on writing).
TEST(OutputFile, AnIgnoredSignalStaysIgnored) {
    const testing::ScratchDir folder("folivra-output-file");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        OutputFile book(folder.Path() / "book");
        raise(SIGHUP);
        book.Stream() << "whole";
        book.Commit(OutputFile::Mode::Normal);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(Contents(folder.Path() / "book"), "whole");
}

}  // namespace
}  // namespace folivra::pack
