/*
 * Checks ParseArguments against a two-option spec allowing one or two positional arguments. One
 * call shows how options are split from positionals, and a table fixes the exact message of each
 * refusal.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include "error.h"

namespace folivra::pack {
namespace {

// -o takes a value, as the refusal cases show; --force, marked false, takes none.
const std::vector<OptionSpec> kSpecs = {{"-o"}, {"--force", false}};

TEST(ArgumentsTest, SplitsOptionsFromPositionalArguments) {
    const Arguments parsed =
        ParseArguments({"src", "--force", "-o", "out", "--", "-x"}, kSpecs, 1, 2);
    EXPECT_EQ(parsed.positional, (std::vector<std::string>{"src", "-x"}));
    EXPECT_EQ(parsed.Value("-o"), "out");
    EXPECT_TRUE(parsed.Has("--force"));
    EXPECT_FALSE(parsed.Has("--id"));
}

TEST(ArgumentsTest, RefusesWhatTheCommandDoesNotTake) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"src", "--id", "x"}, "unknown option --id"},
        {{"src", "-o", "a", "-o", "b"}, "option -o is given twice"},
        {{"src", "-o"}, "option -o needs a value"},
        {{"-o", "out"}, "missing arguments"},
        {{"a", "b", "c"}, "unexpected argument c"},
    };
    for (const Case& c : cases) {
        try {
            ParseArguments(c.args, kSpecs, 1, 2);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace folivra::pack
