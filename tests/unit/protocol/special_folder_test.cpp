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
#include <set>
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

// The folder SpecialFolder("TEMP") gives a reader started now, as a separate process.
std::string TempFolderOfANewReader() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string folder;
        try {
            folder = SpecialFolder("TEMP");
        } catch (...) {
        }
        const bool written =
            write(pipeEnds[1], folder.data(), folder.size()) == static_cast<ssize_t>(folder.size());
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string folder;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) folder.append(buffer, n);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return folder;
}

void MakeOld(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// When the usual folder is taken, start after start uses one private fallback folder beside it
// instead of making one more each time.
TEST(SpecialFolderTest, StartsShareOneFallbackFolder) {
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "another user's folder" : "a file");
        ScratchDir scratch("folivra-temp-squat");
        const fs::path folder = scratch.Path() / "folivra";
        if (foreign) {
            fs::create_directory(folder);
            if (chown(folder.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0) continue;
        } else {
            std::ofstream(folder) << "x";
        }
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", scratch.Path().string());
        std::set<fs::path> fallbacks;
        for (int start = 0; start < 5; ++start) {
            const std::string temp = TempFolderOfANewReader();
            ASSERT_EQ(temp.rfind(folder.string() + "-", 0), 0u) << temp;
            fallbacks.insert(fs::path(temp).parent_path().parent_path());
        }
        ASSERT_EQ(fallbacks.size(), 1u);
        EXPECT_EQ(ModeOf(*fallbacks.begin()), 0700u);
        std::size_t beside = 0;
        for (const auto& entry : fs::directory_iterator(scratch.Path())) {
            beside += entry.path().filename().string().rfind("folivra-", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(beside, 1u);
    }
}

// Fallback folders that earlier starts left behind: the first private one is reused, the other
// ones of this user's are cleared of ended readers' folders and removed once empty. Nothing that
// is not provably the reader's own is touched: a name of another form, a link, a folder of
// another user, or anything but a reader's folder inside.
TEST(SpecialFolderTest, LeftoverFallbackFoldersAreReusedOrCleared) {
    ScratchDir scratch("folivra-temp-leftover");
    const fs::path root = scratch.Path();
    std::ofstream(root / "folivra") << "x";  // the usual folder is taken
    const auto fallback = [&](const char* suffix) {
        const fs::path path = root / (std::string("folivra-") + suffix);
        fs::create_directory(path);
        fs::permissions(path, fs::perms(0700));
        return path;
    };
    const fs::path reused = fallback("aaaaaa");
    fs::create_directory(reused / "run-ended");
    MakeOld(reused / "run-ended");
    const fs::path ended = fallback("bbbbbb");
    fs::create_directory(ended / "run-ended");
    std::ofstream(ended / "run-ended" / "movie.swf") << "x";
    MakeOld(ended / "run-ended");
    MakeOld(ended);
    const fs::path empty = fallback("cccccc");
    MakeOld(empty);
    const fs::path young = fallback("dddddd");
    const fs::path otherName = fallback("eeeee");
    MakeOld(otherName);
    const fs::path notes = fallback("ffffff");
    std::ofstream(notes / "notes.txt") << "mine";
    MakeOld(notes);
    fs::create_directory(root / "target");
    fs::create_directory_symlink(root / "target", root / "folivra-gggggg");
    const fs::path foreign = fallback("hhhhhh");
    MakeOld(foreign);
    const bool chowned = chown(foreign.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) == 0;

    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", root.string());
    const std::string temp = TempFolderOfANewReader();
    EXPECT_EQ(temp.rfind(reused.string() + "/run-", 0), 0u) << temp;
    EXPECT_FALSE(fs::exists(reused / "run-ended"));
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_TRUE(fs::exists(young));  // may be a reader's that is starting
    EXPECT_TRUE(fs::exists(otherName));
    EXPECT_TRUE(fs::exists(notes / "notes.txt"));
    EXPECT_TRUE(fs::is_symlink(root / "folivra-gggggg"));
    EXPECT_TRUE(fs::exists(root / "target"));
    EXPECT_EQ(fs::exists(foreign), true) << chowned;
}

// A reader whose window has closed removes its own folder; the next write makes a new one.
TEST(SpecialFolderTest, TheProcessFolderGoesWhenTheReaderIsDone) {
    ScratchDir scratch("folivra-temp-done");
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", scratch.Path().string());
    ContentSchemeState state("book");
    const std::string first = state.WriteTempFile("movie.swf", "FWS");
    state.RemoveTempFolder();
    EXPECT_FALSE(fs::exists(fs::path(first).parent_path()));
    EXPECT_EQ(state.TempFolder, "");
    EXPECT_TRUE(state.TempFiles.empty());
    const std::string second = state.WriteTempFile("movie.swf", "FWS");
    EXPECT_NE(fs::path(second).parent_path(), fs::path(first).parent_path());
    EXPECT_TRUE(fs::exists(second));
}

}  // namespace
}  // namespace folivra
