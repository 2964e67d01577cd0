// Every damaged container kept in fuzz/regress/container gives its own error, and the output
// stream stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "container_fixture.h"
#include "extract.h"

namespace folivra {
namespace {

const std::filesystem::path kRegressDir = FOLIVRA_CONTAINER_REGRESS_DIR;

const struct {
    const char* file;
    const char* message;
} kCases[] = {
    {"entry-into-trailer.bin", "Stream read error"},
    {"index-past-store.bin", "Stream read error"},
    {"index-size-zero.bin", "List load error!"},
    {"negative-entry-size.bin", "Invalid entry size -5"},
    {"negative-index-size.bin", "Invalid index size -1"},
    {"negative-store-offset.bin", "Invalid store offset -7"},
    {"short-file.bin", "List load error!"},
    {"size-not-a-number.bin", "'1x' is not a valid integer value"},
    {"size-too-large.bin", "'99999999999' is not a valid integer value"},
    {"store-offset-past-store.bin", "Invalid store offset 1000"},
    {"truncated-entry.bin", "Stream read error"},
};

TEST(Regress, EachDamagedContainerGivesItsError) {
    for (const auto& c : kCases) {
        const std::string path = (kRegressDir / c.file).string();
        MemoryStream out(std::string("keep"));
        EXPECT_EQ(testing::ErrorMessage([&] { ExtractEntry(path, "a", out); }), c.message)
            << c.file;
        EXPECT_EQ(out.Bytes(), "keep") << c.file;
    }
}

// A file added to the folder without an expected error is a test nobody runs.
TEST(Regress, EveryKeptFileHasAnExpectedError) {
    std::set<std::string> listed;
    for (const auto& c : kCases) listed.insert(c.file);
    for (const auto& entry : std::filesystem::directory_iterator(kRegressDir)) {
        EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
    }
}

}  // namespace
}  // namespace folivra
