#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "content_scheme.h"
#include "test_container.h"

namespace folivra {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }

  private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(SpecialFolderTest, NamesOtherThanTempAndCurrentGiveNothing) {
    for (const char* name : {"WINDOWS", "SYSTEM", "temp", "Current", "", "HOME"}) {
        EXPECT_EQ(SpecialFolder(name), "") << name;
    }
    EXPECT_EQ(SpecialFolder("CURRENT"), fs::current_path().string() + "/");
}

// The folder is created private, keeps its letter case and ends with the separator.
TEST(SpecialFolderTest, TempIsAPrivateFolderOfTheUser) {
    ScratchDir scratch("folivra-Temp-Case");
    const fs::path runtime = scratch.Path() / "Run";
    const fs::path shared = scratch.Path() / "Shared";
    fs::create_directories(runtime);
    fs::create_directories(shared);
    const std::string uid = std::to_string(geteuid());
    // Runtime folders that are not the user's own private folder are passed over.
    const fs::path writable = scratch.Path() / "Writable";
    fs::create_directory(writable);
    fs::permissions(writable, fs::perms(0777));
    const fs::path link = scratch.Path() / "Link";
    fs::create_directory_symlink(runtime, link);
    const fs::path foreign = scratch.Path() / "Foreign";
    fs::create_directory(foreign);
    if (chown(foreign.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
        fs::remove(foreign);  // changing the owner needs root; a missing folder is passed over too
    }

    struct Case {
        std::optional<std::string> runtimeDir;
        std::optional<std::string> tmpDir;
        fs::path expected;
    };
    const Case cases[] = {
        {runtime.string(), shared.string(), runtime / "folivra"},
        {std::nullopt, shared.string(), shared / ("folivra-" + uid)},
        {"relative/run", shared.string(), shared / ("folivra-" + uid)},
        {(scratch.Path() / "none").string(), shared.string(), shared / ("folivra-" + uid)},
        {std::nullopt, "", fs::path("/tmp") / ("folivra-" + uid)},
        {writable.string(), shared.string(), shared / ("folivra-" + uid)},
        {link.string(), shared.string(), shared / ("folivra-" + uid)},
        {foreign.string(), shared.string(), shared / ("folivra-" + uid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", c.runtimeDir);
        ScopedEnv tmpEnv("TMPDIR", c.tmpDir);
        const std::string folder = SpecialFolder("TEMP");
        // This process's own folder inside the private folder, the same on every call.
        EXPECT_EQ(folder.rfind(c.expected.string() + "/run-", 0), 0u) << folder;
        EXPECT_EQ(folder.back(), '/');
        EXPECT_EQ(ModeOf(c.expected) & 077, 0u);
        EXPECT_EQ(ModeOf(folder) & 077, 0u);
        EXPECT_EQ(SpecialFolder("TEMP"), folder);
    }
}

// A folder left by a reader that has ended is cleared at a later start; one in use, or too
// young to have been locked yet, stays.
TEST(SpecialFolderTest, TempClearsFoldersOfEndedReaders) {
    ScratchDir scratch("folivra-temp-clear");
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmpEnv("TMPDIR", scratch.Path().string());
    const fs::path base = scratch.Path() / ("folivra-" + std::to_string(geteuid()));
    fs::create_directory(base);
    fs::permissions(base, fs::perms(0700));
    const auto makeFolder = [&](const char* name, bool old) {
        fs::create_directory(base / name);
        std::ofstream(base / name / "movie.swf") << "x";
        if (old) {
            fs::last_write_time(base / name,
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
    };
    makeFolder("run-ended", true);
    makeFolder("run-young", false);
    makeFolder("run-locked", true);
    makeFolder("other", true);
    const int lock = open((base / "run-locked").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // Another process's lock: a lock taken on a second descriptor of this process would not
    // conflict, so the check runs in a child.
    const pid_t child = fork();
    if (child == 0) {
        const std::string folder = SpecialFolder("TEMP");
        _exit(folder.rfind(base.string() + "/run-", 0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(lock);
    EXPECT_FALSE(fs::exists(base / "run-ended"));
    EXPECT_TRUE(fs::exists(base / "run-young" / "movie.swf"));
    EXPECT_TRUE(fs::exists(base / "run-locked" / "movie.swf"));
    EXPECT_TRUE(fs::exists(base / "other" / "movie.swf"));
}

// A folder that others could read or replace files in is never used; a fresh private folder
// beside it is, so no one can keep the publication from opening.
TEST(SpecialFolderTest, TempFallsBackWhenTheFolderIsBlocked) {
    struct Case {
        std::string name;
        void (*prepare)(const fs::path& folder, const fs::path& scratch);
    };
    const Case cases[] = {
        {"open to others",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms(0755));
         }},
        {"a link",
         [](const fs::path& folder, const fs::path& scratch) {
             fs::create_directory(scratch / "target");
             fs::permissions(scratch / "target", fs::perms(0700));
             fs::create_directory_symlink(scratch / "target", folder);
         }},
        {"a file", [](const fs::path& folder, const fs::path&) { std::ofstream(folder) << "x"; }},
        {"another user's",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms(0700));
             if (chown(folder.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
                 fs::remove(folder);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch("folivra-temp-unsafe");
        const fs::path folder = scratch.Path() / "folivra";
        c.prepare(folder, scratch.Path());
        if (!fs::exists(fs::symlink_status(folder))) {
            continue;  // changing the owner needs root
        }
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", scratch.Path().string());
        const std::string temp = SpecialFolder("TEMP");
        EXPECT_EQ(temp.rfind(folder.string() + "-", 0), 0u) << temp;
        const fs::path fallback = fs::path(temp).parent_path().parent_path();
        EXPECT_EQ(fallback.parent_path(), scratch.Path());
        EXPECT_EQ(ModeOf(fallback) & 077, 0u);
        EXPECT_FALSE(fs::is_symlink(fallback));
        EXPECT_EQ(ModeOf(temp) & 077, 0u);
    }
}

}  // namespace
}  // namespace folivra
