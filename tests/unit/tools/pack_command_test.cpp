// What pack leaves on the disk while it writes: the publication's own unfinished file and nothing
// else. The converted settings, exit password included, never reach the disk outside it.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "test_container.h"

namespace folivra::pack {
namespace {

namespace fs = std::filesystem;

// The names created in a folder while it was watched, in order.
class CreatedNames {
  public:
    explicit CreatedNames(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~CreatedNames() {
        if (fd_ >= 0) close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    std::vector<std::string> Take() const {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

  private:
    int fd_;
};

TEST(PackCommand, WritesNoCopyOfTheSettingsBesideThePublication) {
    const testing::ScratchDir scratch("folivra-pack-command");
    const fs::path site = scratch.Path() / "site";
    const fs::path out = scratch.Path() / "out";
    fs::create_directories(site);
    fs::create_directories(out);
    std::ofstream(site / "index.htm") << "<p>home</p>";
    std::ofstream(site / "folivra.settings") << "TITLE=Book\nEXITPASSWORD=hunter2\n";
    const std::string reader = scratch.Write("reader", "#!/bin/sh\n");
    const std::string id = "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B";

    const CreatedNames created(out);
    ASSERT_TRUE(created.Watching());
    ASSERT_EQ(CommandPack({site.string(), "-o", (out / "book").string(), "--reader", reader, "--id",
                           id, "--force"}),
              0);
    // Only the publication's temporary file, renamed into place at the end.
    const std::vector<std::string> names = created.Take();
    ASSERT_EQ(names.size(), 1u) << "created " << ::testing::PrintToString(names);
    EXPECT_TRUE(names[0].starts_with("book.") && names[0].ends_with(".part")) << names[0];
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 1);

    ASSERT_EQ(CommandExtract({(out / "book").string(), id, "-o", (out / "settings").string()}), 0);
    std::ifstream stored(out / "settings");
    const std::string text{std::istreambuf_iterator<char>(stored), {}};
    EXPECT_NE(text.find("EXITPASSWORD=hunter2"), std::string::npos) << text;
}

}  // namespace
}  // namespace folivra::pack
