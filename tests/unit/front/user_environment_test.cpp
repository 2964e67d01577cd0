// The user's own environment, kept while the front program and the reader change variables and
// given back whole to the programs the reader starts.
#include "user_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace folivra {
namespace {

bool Has(const std::vector<std::string>& environment, const std::string& entry) {
    return std::find(environment.begin(), environment.end(), entry) != environment.end();
}

bool Names(const std::vector<std::string>& environment, const std::string& name) {
    return std::any_of(environment.begin(), environment.end(), [&](const std::string& entry) {
        return entry.compare(0, name.size() + 1, name + "=") == 0;
    });
}

TEST(UserEnvironment, ChangedVariablesGoBackAsTheUserHadThem) {
    setenv("FOLIVRA_T_SET", "user's", 1);
    setenv("FOLIVRA_T_EMPTY", "", 1);
    unsetenv("FOLIVRA_T_UNSET");
    setenv("FOLIVRA_T_UNTOUCHED", "same", 1);
    setenv("FOLIVRA_PUBLICATION_FD", "3", 1);
    unsetenv("FOLIVRA_USER_CHANGED");
    for (const char* name : {"FOLIVRA_T_SET", "FOLIVRA_T_EMPTY", "FOLIVRA_T_UNSET"}) {
        KeepUserVariable(name);
        setenv(name, "runtime's", 1);
    }
    // A second change, as the reader makes after the front program: the first value stays.
    KeepUserVariable("FOLIVRA_T_SET");
    setenv("FOLIVRA_T_SET", "reader's", 1);

    const std::vector<std::string> environment = UserEnvironment();
    EXPECT_TRUE(Has(environment, "FOLIVRA_T_SET=user's"));
    EXPECT_TRUE(Has(environment, "FOLIVRA_T_EMPTY="));
    EXPECT_FALSE(Names(environment, "FOLIVRA_T_UNSET"));
    EXPECT_TRUE(Has(environment, "FOLIVRA_T_UNTOUCHED=same"));
    // No handover, no bookkeeping.
    EXPECT_FALSE(std::any_of(environment.begin(), environment.end(),
                             [](const std::string& e) { return e.starts_with("FOLIVRA_USER_"); }));
    EXPECT_FALSE(Names(environment, "FOLIVRA_PUBLICATION_FD"));
    EXPECT_TRUE(Names(environment, "PATH") == (getenv("PATH") != nullptr));
    // The process itself keeps the values it set.
    EXPECT_STREQ(getenv("FOLIVRA_T_SET"), "reader's");
}

}  // namespace
}  // namespace folivra
