/*
 * Checks that publication ids are accepted only in the hyphenated GUID form, in any case, and come
 * back upper-case. Also checks that writing the id file replaces whatever sits at its path instead
 * of writing through it.
 */
#include "publication_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "error.h"
#include "test_container.h"

namespace folivra::pack {
namespace {

TEST(PublicationIdTest, AcceptsTheGuidFormInAnyCaseAndWritesItUpperCase) {
    EXPECT_EQ(NormalizedPublicationId("6a41f0d3-92c7-4e58-b1a9-d37e05c8264b"),
              "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B");
    // Each string breaks the form in one way: empty, braces, no hyphens, one digit short, one too
    // many, an underscore, a non-hex letter, a stray "|".
    const std::string refused[] = {
        "",
        "{6A41F0D3-92C7-4E58-B1A9-D37E05C8264B}",
        "6A41F0D392C74E58B1A9D37E05C8264B",
        "6A41F0D3-92C7-4E58-B1A9-D37E05C8264",
        "6A41F0D3-92C7-4E58-B1A9-D37E05C8264BB",
        "6A41F0D3-92C7-4E58-B1A9_D37E05C8264B",
        "6A41F0D3-92C7-4E58-B1A9-D37E05C8264G",
        "6A41F0D3-92C7-4E58-B1A9-D37E05C82|4B",
    };
    for (const std::string& text : refused) {
        EXPECT_THROW(NormalizedPublicationId(text), Error) << text;
    }
}

// The id file is replaced, never written through: a link in its place stays pointing at an
// untouched file.
TEST(PublicationIdTest, TheIdFileIsReplacedNotWrittenThrough) {
    namespace fs = std::filesystem;
    testing::ScratchDir dir("folivra-id");
    const std::string elsewhere = dir.Write("elsewhere", "keep me");
    const fs::path idFile = dir.Path() / "folivra.id";
    // The id path starts as a link to the "keep me" file.
    fs::create_symlink(elsewhere, idFile);
    WriteIdFile(idFile, "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B");
    EXPECT_FALSE(fs::is_symlink(idFile));
    EXPECT_EQ(ReadIdFile(idFile), "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B");
    // Still 7 bytes and exactly two entries in the folder: the link target was untouched and no
    // temporary file was left behind.
    EXPECT_EQ(fs::file_size(elsewhere), 7u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace folivra::pack
