#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content_scheme.h"
#include "fake_platform.h"
#include "scratch_registry.h"
#include "test_container.h"

namespace folivra::testing {

inline constexpr const char* kPublicationId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// Toolbar and banner settings that start-up accepts: a hidden toolbar of twelve hidden buttons
// (command 0), black, 60 x 60 at the top, and a hidden banner.
std::string HiddenToolbarSettings();
// The calls that building that toolbar makes, from the busy window to its end.
std::vector<std::string> HiddenToolbarCalls();

// Each test gets its own folder holding the publication and the private temporary folder, a
// scratch registry, and a fresh content scheme state whose host records into the shared log.
class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a publication with this settings document and the given files as the program that
    // the content scheme serves (ExePath).
    void Publish(const std::string& settings, std::vector<StoreFile> files = {});
    void PublishWithoutSettings(const std::vector<StoreFile>& files);
    void PublishBytes(const std::string& bytes);

    std::string ExePath() const { return (dir_ / "Course.exe").string(); }
    // The folder the reader is expected to use, with its trailing separator: on Linux this
    // process's folder inside the private temporary folder (checked to lie in the test's own).
    std::string TempFolder() const;
    // Every file under the test folder apart from the publication.
    std::vector<std::string> StrayFiles() const;
    // True when a file that StrayFiles names lies in the temporary folder (whose letter case the
    // platform may change).
    bool InTemporaryFolder(const std::string& strayFile) const;
    const std::filesystem::path& Dir() const { return dir_; }

    FakePlatform fake_;
    ContentSchemeState content_{""};

  private:
    std::filesystem::path dir_;
    std::string tempFolder_;
    std::optional<ScratchRegistry> registry_;
    FakeSchemeHost schemeHost_{fake_.log};
};

}  // namespace folivra::testing
