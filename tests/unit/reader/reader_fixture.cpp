#include "reader_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "content_scheme.h"

namespace folivra::testing {
namespace fs = std::filesystem;

void ReaderTest::SetUp() {
    std::random_device random;
    do {
        dir_ = fs::temp_directory_path() / ("folivra-reader-test-" + std::to_string(random()));
    } while (!fs::create_directory(dir_));
    fs::create_directory(dir_ / "runtime");
    // The reader's temporary folder is created inside the session's runtime folder.
    setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
    setenv("FOLIVRA_REGISTRY", (dir_ / "registry.sqlite3").c_str(), 1);
    ResetProtocolModule();
    ProtocolModule().SchemeHost = &schemeHost_;
}

void ReaderTest::TearDown() {
    ResetProtocolModule();
    SetRunningExecutablePath("");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void ReaderTest::Publish(const std::string& settings, std::vector<StoreFile> files) {
    files.insert(files.begin(), {kPublicationId, settings});
    PublishWithoutSettings(files);
}

void ReaderTest::PublishWithoutSettings(const std::vector<StoreFile>& files) {
    PublishBytes(
        ContainerOf(files, kTestBasePath, std::string("Folivra 3.0|") + kPublicationId).Bytes());
}

void ReaderTest::PublishBytes(const std::string& bytes) {
    std::ofstream(ExePath(), std::ios::binary) << bytes;
    SetRunningExecutablePath(ExePath());
}

std::vector<std::string> ReaderTest::StrayFiles() const {
    std::vector<std::string> stray;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        const fs::path& path = entry.path();
        if (entry.is_directory() || path == ExePath()) continue;
        if (path.filename().string().rfind("registry.sqlite3", 0) == 0) continue;
        stray.push_back(path.lexically_relative(dir_).string());
    }
    return stray;
}

std::string ReaderTest::TempFolder() const {
    const std::string folder = SpecialFolder("TEMP");
    EXPECT_EQ(folder.rfind((dir_ / "runtime" / "folivra").string() + "/run-", 0), 0u) << folder;
    return folder;
}

}  // namespace folivra::testing
