#include "reader_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "content_scheme.h"
#include "environment.h"

namespace folivra::testing {
namespace fs = std::filesystem;

void ReaderTest::SetUp() {
    std::random_device random;
    do {
        dir_ = fs::temp_directory_path() / ("folivra-reader-test-" + std::to_string(random()));
    } while (!fs::create_directory(dir_));
    fs::create_directory(dir_ / "runtime");
    tempFolder_ = UseTempFolderIn(dir_ / "runtime");
    registry_.emplace();
    ResetProtocolModule();
    ProtocolModule().SchemeHost = &schemeHost_;
}

void ReaderTest::TearDown() {
    registry_.reset();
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
        stray.push_back(path.lexically_relative(dir_).string());
    }
    return stray;
}

}  // namespace folivra::testing
