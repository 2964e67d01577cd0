#include "reserved_names.h"

#include <gtest/gtest.h>

#include "container_file.h"
#include "container_fixture.h"
#include "extract.h"

namespace folivra {
namespace {

TEST(ReservedNames, ALookupKeyInTheReservedFolderIsReserved) {
    const struct {
        const char* storePath;
        bool reserved;
    } cases[] = {
        {".folivra/runtime", true},
        {".folivra/search/index.db", true},
        {".FOLIVRA/Runtime", true},
        {".Folivra\\runtime", true},
        {".folivra/", true},
        {".folivra", false},
        {".folivra.htm", false},
        {".folivrax/runtime", false},
        {"pages/.folivra/runtime", false},
        {"/.folivra/runtime", false},  // a leading slash finds no entry anyway
        {"folivra/runtime", false},
        {"%2Efolivra/runtime", false},  // looked up as written, so it finds no reserved entry
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsReservedStoreName(c.storePath), c.reserved) << c.storePath;
    }
    EXPECT_EQ(ReservedStoreName("runtime"), ".folivra/runtime");
    EXPECT_TRUE(IsReservedStoreName(ReservedStoreName("search-index")));
}

// A reserved entry is in the index like any other, but no lookup by store path finds it; only
// the index line itself (the tools) does.
TEST(ReservedNames, NoLookupFindsAReservedEntry) {
    testing::ScratchDir dir("folivra-reserved");
    const std::string path = dir.Write(
        "book",
        testing::ContainerOf({{"index.htm", "home"}, {".folivra/runtime", "own bytes"}}).Bytes());
    const std::shared_ptr<const ContainerFile> container = OpenContainer(path);
    for (const char* storePath : {".folivra/runtime", ".FOLIVRA\\RUNTIME", ".Folivra/Runtime"}) {
        EXPECT_FALSE(container->Find(storePath).has_value()) << storePath;
        MemoryStream out;
        EXPECT_FALSE(ExtractEntry(path, storePath, out)) << storePath;
        EXPECT_EQ(out.Size(), 0u);
    }
    ASSERT_TRUE(container->FirstLineOf(".folivra/runtime").has_value());
    EXPECT_EQ(container->FirstLineOf(".folivra/runtime")->size, 9);
    EXPECT_TRUE(container->Find("index.htm").has_value());
}

}  // namespace
}  // namespace folivra
