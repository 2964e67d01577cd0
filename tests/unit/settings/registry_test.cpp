#include "registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "registry_store.h"
#include "registry_value_rules.h"
#include "temporary_store.h"

extern char** environ;

namespace folivra {
namespace {

constexpr const char* kKey = "Software\\Corvalen\\Folivra\\Test";

class RegistryTest : public testing_support::TemporaryStore {
  protected:
    // Runs a statement on the store file directly; the first column of the first row.
    std::string QueryStore(const char* sql) {
        sqlite3* db = nullptr;
        std::string result;
        if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                if (const unsigned char* text = sqlite3_column_text(statement, 0)) {
                    result = reinterpret_cast<const char*>(text);
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return result;
    }
};

TEST_F(RegistryTest, KeyPathsWithOrWithoutTrailingBackslashAndInAnyCaseAreOneKey) {
    struct Case {
        std::string_view writeKey;
        std::string_view writeName;
        std::string_view readKey;
        std::string_view readName;
    };
    const Case cases[] = {
        {"A\\B", "LastPage", "A\\B", "LastPage"},
        {"A\\B\\", "LastPage", "A\\B", "LastPage"},
        {"A\\B", "LastPage", "A\\B\\", "LastPage"},
        {"A\\B", "LastPage", "a\\b", "LASTPAGE"},
        {"software\\x", "Title", "SOFTWARE\\X\\", "title"},
    };
    int round = 0;
    for (const Case& c : cases) {
        const std::string value = "page " + std::to_string(++round);
        ASSERT_TRUE(RegWriteString(std::string(c.writeKey), std::string(c.writeName), value,
                                   RegistryHive::LocalMachine));
        EXPECT_EQ(RegReadString(std::string(c.readKey), std::string(c.readName),
                                RegistryHive::LocalMachine),
                  value)
            << c.writeKey << " " << c.readKey;
    }
}

TEST_F(RegistryTest, WritingCreatesTheWholePathOfKeys) {
    using registry_store::KeyExists;
    EXPECT_FALSE(KeyExists(RegistryHive::LocalMachine, "Software"));
    ASSERT_TRUE(RegWriteString(kKey, "Title", "Book", RegistryHive::LocalMachine));
    for (std::string_view key : {"Software", "software\\corvalen", "Software\\Corvalen\\Folivra",
                                 "Software\\Corvalen\\Folivra\\Test\\"}) {
        EXPECT_TRUE(KeyExists(RegistryHive::LocalMachine, key)) << key;
    }
    EXPECT_FALSE(
        KeyExists(RegistryHive::LocalMachine, "Software\\Corvalen\\Folivra\\Test\\Deeper"));
    EXPECT_FALSE(KeyExists(RegistryHive::CurrentUser, "Software"));
    EXPECT_EQ(RegReadString(kKey, "Title", RegistryHive::CurrentUser), "");
}

TEST_F(RegistryTest, OnlyStringValuesReadAsText) {
    testing_support::ExpectOnlyStringValuesReadAsText(kKey);
}

TEST_F(RegistryTest, MissingThingsReadAsEmptyWithoutCreatingTheStore) {
    EXPECT_EQ(RegReadString(kKey, "LastPage", RegistryHive::LocalMachine), "");
    EXPECT_FALSE(std::filesystem::exists(file_));
    ASSERT_TRUE(RegWriteString(kKey, "Title", "Book", RegistryHive::LocalMachine));
    EXPECT_EQ(RegReadString(kKey, "LastPage", RegistryHive::LocalMachine), "");
    EXPECT_EQ(RegReadString(std::string(kKey) + "\\Other", "Title", RegistryHive::LocalMachine),
              "");
}

TEST_F(RegistryTest, KeysAndValuesAreOpaqueBytes) {
    const std::string texts[] = {
        "'; DROP TABLE registry_values; --",
        "..\\..\\..\\etc\\passwd",
        "/tmp/evil",
        "Caf\x80 \xB7 \xC9t\xE9",  // Windows-1252 euro, middle dot and accented letters
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : texts) {
        const std::string key = "Software\\" + text;
        ASSERT_TRUE(RegWriteString(key, text, text + "!", RegistryHive::LocalMachine)) << text;
        const std::string value = text + "!";
        EXPECT_EQ(RegReadString(key, text, RegistryHive::LocalMachine),
                  value.substr(0, value.find('\0')))
            << text;
    }
    EXPECT_EQ(RegReadString("Software\\Caf\x80 \xB7 \xC9t\xE9", "Caf\x80 \xB7 \xC9t\xE9",
                            RegistryHive::LocalMachine),
              "Caf\x80 \xB7 \xC9t\xE9!");
    // Nothing but the store's own files appeared in its folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename().string().rfind("registry.sqlite3", 0), 0u)
            << entry.path();
    }
    // Letters outside A to Z keep their case: 0xC9 and 0xE9 are different names.
    EXPECT_EQ(RegReadString("Software\\Caf\x80 \xB7 \xE9T\xE9", "Caf\x80 \xB7 \xC9t\xE9",
                            RegistryHive::LocalMachine),
              "");
}

TEST_F(RegistryTest, EmptyNamesInsideAKeyPathAreRefused) {
    for (std::string_view key : {"\\Software", "Software\\\\Corvalen", "Software\\\\"}) {
        EXPECT_FALSE(RegWriteString(std::string(key), "Title", "Book", RegistryHive::LocalMachine))
            << key;
        EXPECT_EQ(RegReadString(std::string(key) + "\\", "Title", RegistryHive::LocalMachine), "")
            << key;
    }
}

TEST_F(RegistryTest, AStoreThatCannotBeUsedFailsSilently) {
    // The store's folder is a regular file.
    std::ofstream(folder_ / "plain") << "x";
    setenv(kRegistryFileVariable, (folder_ / "plain" / "registry.sqlite3").c_str(), 1);
    EXPECT_FALSE(RegWriteString(kKey, "Title", "Book", RegistryHive::LocalMachine));
    EXPECT_EQ(RegReadString(kKey, "Title", RegistryHive::LocalMachine), "");

    // The store file is not a database: it is left as it was.
    setenv(kRegistryFileVariable, file_.c_str(), 1);
    std::ofstream(file_, std::ios::binary) << std::string(4096, 'x');
    EXPECT_FALSE(RegWriteString(kKey, "Title", "Book", RegistryHive::LocalMachine));
    EXPECT_EQ(RegReadString(kKey, "Title", RegistryHive::LocalMachine), "");
    EXPECT_EQ(std::filesystem::file_size(file_), 4096u);

    // A store of a newer layout is neither read nor changed.
    RemoveStore();
    ASSERT_TRUE(RegWriteString(kKey, "Title", "Book", RegistryHive::LocalMachine));
    QueryStore("PRAGMA user_version = 2");
    EXPECT_FALSE(RegWriteString(kKey, "Title", "Other", RegistryHive::LocalMachine));
    EXPECT_EQ(RegReadString(kKey, "Title", RegistryHive::LocalMachine), "");
    QueryStore("PRAGMA user_version = 1");
    EXPECT_EQ(RegReadString(kKey, "Title", RegistryHive::LocalMachine), "Book");
}

TEST(RegistryStorePath, FollowsTheVariableThenTheUsersDataFolder) {
    struct Case {
        const char* registry;
        const char* dataHome;
        const char* home;
        std::string_view path;
    };
    const Case cases[] = {
        {"/x/store.db", "/data", "/home/u", "/x/store.db"},
        {"", "/data", "/home/u", "/data/folivra/registry.sqlite3"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/folivra/registry.sqlite3"},
        // a relative XDG_DATA_HOME is ignored, as the base directory rules say
        {nullptr, "data", "/home/u", "/home/u/.local/share/folivra/registry.sqlite3"},
        {nullptr, nullptr, nullptr, ""},
    };
    const auto set = [](const char* name, const char* value) {
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    };
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome != nullptr ? savedHome : "";
    for (const Case& c : cases) {
        set(kRegistryFileVariable, c.registry);
        set("XDG_DATA_HOME", c.dataHome);
        set("HOME", c.home);
        EXPECT_EQ(registry_store::StorePath().string(), c.path);
    }
    unsetenv(kRegistryFileVariable);
    unsetenv("XDG_DATA_HOME");
    set("HOME", savedHome != nullptr ? home.c_str() : nullptr);
}

// The permission bits of a file or folder, not following a link.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Other users of the machine must not read which titles and pages a user has read: the store's
// folder in the data folder is 0700 and its files 0600, whatever the umask, and a store that an
// earlier version left open to all is closed at the next write, journal files included.
TEST_F(RegistryTest, OnlyItsUserCanReadTheStore) {
    const std::filesystem::path data = folder_ / "data";
    const std::filesystem::path own = data / "folivra";
    const std::filesystem::path store = own / "registry.sqlite3";
    unsetenv(kRegistryFileVariable);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const mode_t umaskBefore = umask(0);  // the widest modes a file could be given

    ASSERT_TRUE(RegWriteString(kKey, "LastPage", "a.htm", RegistryHive::LocalMachine));
    EXPECT_EQ(ModeOf(own), 0700u);
    EXPECT_EQ(ModeOf(store), 0600u);

    // An open store left readable by all: the write tightens the folder, the file and the
    // journal files that another connection holds open.
    std::filesystem::permissions(own, std::filesystem::perms(0755));
    std::filesystem::permissions(store, std::filesystem::perms(0644));
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(reader, "BEGIN; SELECT * FROM registry_keys;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_TRUE(std::filesystem::exists(store.string() + "-wal"));
    ASSERT_EQ(ModeOf(store.string() + "-wal"), 0644u);
    EXPECT_TRUE(RegWriteString(kKey, "LastPage", "b.htm", RegistryHive::LocalMachine));
    EXPECT_EQ(ModeOf(own), 0700u);
    EXPECT_EQ(ModeOf(store), 0600u);
    EXPECT_EQ(ModeOf(store.string() + "-wal"), 0600u);
    EXPECT_EQ(ModeOf(store.string() + "-shm"), 0600u);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(RegReadString(kKey, "LastPage", RegistryHive::LocalMachine), "b.htm");

    // A file that the variable names: private too, and a folder made for it; a folder that is
    // there already is not the store's to change.
    setenv(kRegistryFileVariable, (folder_ / "made" / "store.db").c_str(), 1);
    ASSERT_TRUE(RegWriteString(kKey, "Title", "Book", RegistryHive::LocalMachine));
    EXPECT_EQ(ModeOf(folder_ / "made"), 0700u);
    EXPECT_EQ(ModeOf(folder_ / "made" / "store.db"), 0600u);
    std::filesystem::create_directory(folder_ / "shared");
    std::filesystem::permissions(folder_ / "shared", std::filesystem::perms(0755));
    setenv(kRegistryFileVariable, (folder_ / "shared" / "store.db").c_str(), 1);
    ASSERT_TRUE(RegWriteString(kKey, "Title", "Book", RegistryHive::LocalMachine));
    EXPECT_EQ(ModeOf(folder_ / "shared"), 0755u);
    EXPECT_EQ(ModeOf(folder_ / "shared" / "store.db"), 0600u);

    umask(umaskBefore);
    unsetenv("XDG_DATA_HOME");
}

// Starts the writer helper; its store is the one named by the inherited environment.
pid_t StartWriter(const std::string& prefix, int count) {
    std::string program = FOLIVRA_REGISTRY_WRITER;
    std::string key = kKey;
    std::string countText = std::to_string(count);
    char* argv[] = {program.data(), key.data(), const_cast<char*>(prefix.c_str()), countText.data(),
                    nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    return pid;
}

int WaitExitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kCount = 300;
    const pid_t first = StartWriter("first", kCount);
    const pid_t second = StartWriter("second", kCount);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExitStatus(first), 0);
    EXPECT_EQ(WaitExitStatus(second), 0);
    for (const std::string prefix : {"first", "second"}) {
        for (int i = 0; i < kCount; ++i) {
            const std::string name = prefix + "-" + std::to_string(i);
            ASSERT_EQ(RegReadString(kKey, name, RegistryHive::LocalMachine), "value " + name);
        }
    }
    EXPECT_EQ(QueryStore("PRAGMA integrity_check"), "ok");
}

TEST_F(RegistryTest, AWriterKilledMidWayLeavesAReadableStore) {
    const pid_t writer = StartWriter("killed", 0);
    ASSERT_GT(writer, 0);
    // Let it get well into its loop of writes, then kill it without warning.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (RegReadString(kKey, "killed-50", RegistryHive::LocalMachine).empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));

    // Writes are committed one by one and in order: a run of whole values, then nothing.
    int written = 0;
    while (RegReadString(kKey, "killed-" + std::to_string(written), RegistryHive::LocalMachine) ==
           "value killed-" + std::to_string(written)) {
        ++written;
    }
    EXPECT_GT(written, 50);
    for (int i = written; i < written + 3; ++i) {
        EXPECT_EQ(RegReadString(kKey, "killed-" + std::to_string(i), RegistryHive::LocalMachine),
                  "");
    }
    EXPECT_EQ(QueryStore("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(RegWriteString(kKey, "after", "still writable", RegistryHive::LocalMachine));
    EXPECT_EQ(RegReadString(kKey, "after", RegistryHive::LocalMachine), "still writable");
}

}  // namespace
}  // namespace folivra
