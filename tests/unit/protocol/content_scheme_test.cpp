#include "content_scheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace folivra {
namespace {

class RecordingHost : public ISchemeHost {
  public:
    void InstallContentScheme(const std::string& scheme) override {
        calls.push_back("install " + scheme);
    }
    void RemoveContentScheme(const std::string& scheme) override {
        calls.push_back("remove " + scheme);
    }
    std::vector<std::string> calls;
};

class ContentSchemeTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProtocolModule(); }
    void TearDown() override {
        SetRunningExecutablePath("");
        ResetProtocolModule();
    }
};

TEST_F(ContentSchemeTest, RegistrationGoesThroughTheSchemeHostAndSetsExePath) {
    RecordingHost host;
    ProtocolModule().SchemeHost = &host;
    SetRunningExecutablePath("/opt/books/Course One");
    RegisterContentScheme();
    EXPECT_EQ(ProtocolModule().ExePath, "/opt/books/Course One");
    UnregisterContentScheme();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"install Folivra", "remove Folivra"}));
}

TEST_F(ContentSchemeTest, WithoutASchemeHostRegistrationOnlySetsExePath) {
    RegisterContentScheme();
    UnregisterContentScheme();
    EXPECT_EQ(ProtocolModule().ExePath, RunningExecutablePath());
}

TEST_F(ContentSchemeTest, RunningExecutablePathNamesThisProgramUnlessReplaced) {
    const std::filesystem::path real = RunningExecutablePath();
    EXPECT_TRUE(real.is_absolute());
    EXPECT_EQ(real.stem(), "folivra_protocol_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(real));

    SetRunningExecutablePath("/elsewhere/book");
    EXPECT_EQ(RunningExecutablePath(), "/elsewhere/book");
    SetRunningExecutablePath("");
    EXPECT_EQ(std::filesystem::path(RunningExecutablePath()), real);
}

}  // namespace
}  // namespace folivra
