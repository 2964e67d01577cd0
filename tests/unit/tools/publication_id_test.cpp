#include "publication_id.h"

#include <gtest/gtest.h>

#include "error.h"

namespace folivra::pack {
namespace {

TEST(PublicationIdTest, AcceptsTheGuidFormInAnyCaseAndWritesItUpperCase) {
    EXPECT_EQ(NormalizedPublicationId("6a41f0d3-92c7-4e58-b1a9-d37e05c8264b"),
              "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B");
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

}  // namespace
}  // namespace folivra::pack
