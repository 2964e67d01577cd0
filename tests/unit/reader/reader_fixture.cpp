/*
 * Gives each test a private folder, publishes test containers into it, and reports what the reader
 * left behind. SetUp must run before any other member: it creates the folder and a runtime
 * subfolder used as the temporary folder, opens a fresh scratch registry, and points the content
 * scheme state at ExePath and the recording scheme host. Publish puts the settings document first,
 * under kPublicationId, and the container built from it is written over ExePath. StrayFiles and
 * InTemporaryFolder then inspect what remains. HiddenToolbarSettings and HiddenToolbarCalls
 * describe the same twelve-button toolbar, one from the settings side and one from the call side.
 */
#include "reader_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "content_scheme.h"
#include "environment.h"
#include "text_rules.h"
#include "trailer.h"

namespace folivra::testing {
namespace fs = std::filesystem;

void ReaderTest::SetUp() {
    std::random_device random;
    // create_directory returns false when the folder already exists, so another random number is
    // tried until the folder is new.
    do {
        dir_ = ScratchBase() / ("folivra-reader-test-" + std::to_string(random()));
    } while (!fs::create_directory(dir_));
    fs::create_directory(dir_ / "runtime");
    // The returned folder is kept so that TempFolder can check the platform's TEMP against it.
    tempFolder_ = UseTempFolderIn(dir_ / "runtime");
    registry_.emplace();
    content_.ExePath = ExePath();
    content_.SchemeHost = &schemeHost_;
}

void ReaderTest::TearDown() {
    registry_.reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing during teardown.
    fs::remove_all(dir_, ignored);
}

void ReaderTest::Publish(const std::string& settings, std::vector<StoreFile> files) {
    files.insert(files.begin(), {kPublicationId, settings});
    PublishWithoutSettings(files);
}

void ReaderTest::PublishWithoutSettings(const std::vector<StoreFile>& files) {
    PublishBytes(ContainerOf(files, kTestBasePath, PublicationSignature(kPublicationId)).Bytes());
}

void ReaderTest::PublishBytes(const std::string& bytes) {
    // The temporary stream truncates ExePath, and it is flushed and closed at the end of the
    // statement.
    std::ofstream(ExePath(), std::ios::binary) << bytes;
}

std::vector<std::string> ReaderTest::StrayFiles() const {
    std::vector<std::string> stray;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        const fs::path& path = entry.path();
        if (entry.is_directory() || path == ExePath()) continue;
        stray.push_back(path.lexically_relative(dir_).string());
    }
    return stray;
}

bool ReaderTest::InTemporaryFolder(const std::string& strayFile) const {
    // Both sides are normalized and lower-cased, so the starts-with test below ignores letter
    // case.
    const std::string file = LowerAscii((dir_ / strayFile).lexically_normal().generic_string());
    const std::string folder =
        LowerAscii(fs::path(SpecialFolder("TEMP")).lexically_normal().generic_string());
    return file.rfind(folder, 0) == 0;
}

std::string ReaderTest::TempFolder() const {
    const std::string folder = SpecialFolder("TEMP");
    // A mismatch records a nonfatal failure, and the folder is returned either way.
    EXPECT_EQ(folder.rfind(tempFolder_, 0), 0u) << folder;
    return folder;
}

std::string HiddenToolbarSettings() {
    std::string settings =
        "TOOLBARVISIBLE=false|true|true\r\nTOOLBARCOLORBACK=0\r\nTOOLBARPLACEMENT=0\r\n"
        "TOOLBARSIZE=60x60\r\nTOOLBARCOLORTEXT=0\r\nBANNERSCOLOR=0\r\n";
    for (int n = 1; n <= 12; ++n) settings += "BUTTON" + std::to_string(n) + "=false|-1|0|\r\n";
    return settings;
}

std::vector<std::string> HiddenToolbarCalls() {
    std::vector<std::string> calls = {"SetBusy true", "SetToolbarVisible false",
                                      "SetToolbarColor 0", "SetToolbarDock Top"};
    for (int n = 1; n <= 12; ++n) {
        const std::string b = std::to_string(n);
        // Buttons sit 60 apart, starting at 5: button 1 is at 5 and button 12 is at 5 + 60 * 11 =
        // 665.
        const std::string left = std::to_string(5 + 60 * (n - 1));
        calls.insert(
            calls.end(),
            {"SetButtonVisible " + b + " false", "SetButtonIcon " + b + " -1",
             "SetButtonCaption " + b + " []", "SetButtonHint " + b + " []",
             "SetButtonTag " + b + " 0", "SetButtonBounds " + b + " " + left + ",5 60x60",
             "SetToolbarSize 70x70", "SetButtonTextColor " + b + " 0", "RepaintButton " + b});
    }
    calls.insert(calls.end(), {"DockBannerAbovePage", "SetBannerVisible false", "SetBannerColor 0",
                               "SetBannerHint []", "SetBusy false"});
    return calls;
}

}  // namespace folivra::testing
