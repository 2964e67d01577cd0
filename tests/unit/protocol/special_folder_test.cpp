#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "content_scheme.h"
#include "error.h"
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
        EXPECT_EQ(SpecialFolder("TEMP"), c.expected.string() + "/");
        EXPECT_EQ(ModeOf(c.expected) & 077, 0u);
        EXPECT_EQ(SpecialFolder("TEMP"), c.expected.string() + "/");  // an existing folder is fine
    }
}

// A folder that others could read or replace files in is never handed out.
TEST(SpecialFolderTest, TempRefusesAFolderOthersControl) {
    struct Case {
        std::string name;
        void (*prepare)(const fs::path& folder, const fs::path& scratch);
        std::string reason;
    };
    const Case cases[] = {
        {"open to others",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms(0755));
         },
         "other users have access to it (it should have mode 0700)."},
        {"a link",
         [](const fs::path& folder, const fs::path& scratch) {
             fs::create_directory(scratch / "target");
             fs::permissions(scratch / "target", fs::perms(0700));
             fs::create_directory_symlink(scratch / "target", folder);
         },
         "it is a symbolic link."},
        {"a file", [](const fs::path& folder, const fs::path&) { std::ofstream(folder) << "x"; },
         "it is not a folder."},
        {"another user's",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms(0700));
             if (chown(folder.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
                 fs::remove(folder);
             }
         },
         "it belongs to another user."},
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
        try {
            SpecialFolder("TEMP");
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The temporary folder " + folder.string() + " cannot be used: " + c.reason);
        }
    }
}

}  // namespace
}  // namespace folivra
