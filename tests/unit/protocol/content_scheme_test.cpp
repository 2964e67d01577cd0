/*
 * Checks the content scheme state. Registration and removal each call the ISchemeHost once, and
 * both do nothing when no host is set. The running executable's path is checked as well. The
 * temporary folder stays empty until MakeTempFolder creates it and records it in the state.
 */
#include "content_scheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "environment.h"
#include "test_container.h"

namespace folivra {
namespace {

// Records every call as text, so the order of install and remove can be compared as a whole.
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

TEST(ContentScheme, RegistrationGoesThroughTheSchemeHost) {
    RecordingHost host;
    ContentSchemeState state("/opt/books/Course One");
    state.SchemeHost = &host;
    RegisterContentScheme(state);
    UnregisterContentScheme(state);
    // Install comes before remove, both with the scheme name Folivra, and ExePath is left as it
    // was given.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"install Folivra", "remove Folivra"}));
    EXPECT_EQ(state.ExePath, "/opt/books/Course One");
}

TEST(ContentScheme, WithoutASchemeHostRegistrationDoesNothing) {
    ContentSchemeState state("book");
    RegisterContentScheme(state);
    UnregisterContentScheme(state);
    EXPECT_EQ(state.ExePath, "book");
    EXPECT_EQ(state.TempFolder, "");
}

TEST(ContentScheme, RunningExecutablePathNamesThisProgram) {
    const std::filesystem::path real = RunningExecutablePath();
    EXPECT_TRUE(real.is_absolute());
    EXPECT_EQ(real.stem(), "folivra_protocol_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(real));
}

// The temporary folder is unknown, and not made, until something asks for it.
TEST(ContentScheme, TheTemporaryFolderIsKnownOnceMade) {
    testing::ScratchDir dir("folivra-content-temp");
    std::filesystem::create_directory(dir.Path() / "runtime");
    // Redirects the temporary base into the scratch folder and returns that base, so the folder
    // made can be checked against it.
    const std::string base = testing::UseTempFolderIn(dir.Path() / "runtime");
    ContentSchemeState state("book");
    EXPECT_EQ(state.TempFolder, "");
    const std::string folder = state.MakeTempFolder();
    EXPECT_EQ(folder, SpecialFolder("TEMP"));
    EXPECT_EQ(state.TempFolder, folder);
    // rfind(base, 0) == 0 holds only when folder begins with base.
    EXPECT_EQ(folder.rfind(base, 0), 0u) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace folivra
