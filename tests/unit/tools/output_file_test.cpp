// folivra-pack never rewrites a file in place: a file that a reader has open keeps its bytes, and
// the new one has an identity of its own, even with the same size in the same clock tick.
#include "output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "byte_source.h"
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

}  // namespace
}  // namespace folivra::pack
