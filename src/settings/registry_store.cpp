#include "registry_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "text_helpers.h"

namespace folivra::registry_store {
namespace {

// The layout of the store file (user_version 1):
//   registry_keys(hive, path)                     one row per key, parents included
//   registry_values(hive, key_path, name, type, data)
// hive is the system's number of the root (HKEY_CURRENT_USER 0x80000001, HKEY_LOCAL_MACHINE
// 0x80000002). path and name are the normalised forms (ASCII letters lowered, names joined with
// "\", no trailing "\"); the root of a hive has the empty path. All texts are stored as blobs,
// byte for byte.
constexpr int kStoreVersion = 1;
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS registry_keys("
    "  hive INTEGER NOT NULL, path BLOB NOT NULL,"
    "  PRIMARY KEY (hive, path)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS registry_values("
    "  hive INTEGER NOT NULL, key_path BLOB NOT NULL, name BLOB NOT NULL,"
    "  type INTEGER NOT NULL, data BLOB NOT NULL,"
    "  PRIMARY KEY (hive, key_path, name)) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
// Long enough for another process's short write transaction, short enough that a reader whose
// store is stuck starts anyway.
constexpr int kBusyTimeoutMs = 5000;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

std::int64_t HiveNumber(RegistryHive hive) {
    return hive == RegistryHive::CurrentUser ? 0x80000001 : 0x80000002;
}

// The normalised paths of the key and all its parents, the key last; nullopt when the path has
// an empty name other than a trailing one (a leading "\" or "\\" inside). The empty path is the
// root of the hive and has no names.
std::optional<std::vector<std::string>> KeyAndParents(std::string_view key) {
    const std::string path = LowerAscii(RemoveBackslash(key));  // one trailing "" only
    std::vector<std::string> paths;
    if (path.empty()) return std::vector<std::string>{""};
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        if (at == 0 || path[at - 1] == '\\') return std::nullopt;
        paths.push_back(path.substr(0, at));
    }
    if (path.back() == '\\') return std::nullopt;
    paths.push_back(path);
    return paths;
}

std::optional<std::string> NormalisedKey(std::string_view key) {
    auto paths = KeyAndParents(key);
    if (!paths) return std::nullopt;
    return std::move(paths->back());
}

// Where the store lives; ownFolder when its folder is the reader's own (the one in the user's data
// folder), not merely the folder of a file that the environment names.
struct StoreLocation {
    std::filesystem::path file;
    bool ownFolder = false;
};

StoreLocation Location() {
    if (const char* file = std::getenv(kRegistryFileVariable); file != nullptr && *file != '\0') {
        return {file, false};
    }
    std::filesystem::path dataFolder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        dataFolder = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        dataFolder = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return {dataFolder / "folivra" / "registry.sqlite3", true};
}

// The store holds the titles and pages a user has read, so only that user may read it: its folder
// is 0700 and its files 0600. Takes every right of group and others from the file or folder open
// as fd (opened without following a link; -1 when it could not be) when it is this user's, and
// closes it; anything else is left as it is.
void MakePrivate(int fd) {
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) &&
        info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        fchmod(fd, info.st_mode & S_IRWXU);
    }
    close(fd);
}

void MakeFolderPrivate(const std::filesystem::path& folder) {
    MakePrivate(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Before a write: makes the store's folder and an empty store file (which SQLite takes as an empty
// database) with private modes, and tightens an existing folder of the reader's own, the store
// file and its journal files, which earlier versions left open to everyone. A folder that the
// environment's file merely lies in is never changed.
void PrepareStoreForWriting(const StoreLocation& location) {
    const std::filesystem::path folder = location.file.parent_path();
    if (!folder.empty()) {
        std::error_code ignored;
        if (folder.has_parent_path()) {
            std::filesystem::create_directories(folder.parent_path(), ignored);
        }
        const bool made = mkdir(folder.c_str(), S_IRWXU) == 0;
        if (made || location.ownFolder) MakeFolderPrivate(folder);
    }
    const std::string file = location.file.string();
    MakePrivate(open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        MakePrivate(open((file + suffix).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    }
}

Database OpenStore(bool create) {
    const StoreLocation location = Location();
    const std::filesystem::path& file = location.file;
    if (file.empty()) return nullptr;
    if (create) PrepareStoreForWriting(location);
    int flags = SQLITE_OPEN_READWRITE;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(file.string().c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (result != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Write-ahead logging lets readers and a writer work at once; a store that stays in the
    // rollback journal (another process holds it) is still safe, only less concurrent.
    sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    return db;
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Statement(raw);
}

bool BindBlob(sqlite3_stmt* statement, int index, std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    if (bytes.empty()) return sqlite3_bind_zeroblob(statement, index, 0) == SQLITE_OK;
    return sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

std::optional<int> StoreVersion(sqlite3* db) {
    Statement statement = Prepare(db, "PRAGMA user_version");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(statement.get(), 0);
}

// Creates the tables of a new store; false for a store written by a newer version.
bool EnsureSchema(sqlite3* db) {
    const auto version = StoreVersion(db);
    if (!version || *version > kStoreVersion) return false;
    if (*version == kStoreVersion) return true;
    return sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool StepDone(sqlite3_stmt* statement) {
    return sqlite3_step(statement) == SQLITE_DONE;
}

bool InsertKeys(sqlite3* db, std::int64_t hive, const std::vector<std::string>& paths) {
    Statement insert =
        Prepare(db, "INSERT OR IGNORE INTO registry_keys(hive, path) VALUES (?1, ?2)");
    if (!insert) return false;
    for (const std::string& path : paths) {
        sqlite3_reset(insert.get());
        if (sqlite3_bind_int64(insert.get(), 1, hive) != SQLITE_OK ||
            !BindBlob(insert.get(), 2, path) || !StepDone(insert.get())) {
            return false;
        }
    }
    return true;
}

bool UpsertValue(sqlite3* db, std::int64_t hive, std::string_view keyPath, std::string_view name,
                 ValueType type, std::string_view data) {
    Statement upsert = Prepare(db,
                               "INSERT INTO registry_values(hive, key_path, name, type, data) "
                               "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (hive, key_path, name) "
                               "DO UPDATE SET type = excluded.type, data = excluded.data");
    return upsert && sqlite3_bind_int64(upsert.get(), 1, hive) == SQLITE_OK &&
           BindBlob(upsert.get(), 2, keyPath) && BindBlob(upsert.get(), 3, LowerAscii(name)) &&
           sqlite3_bind_int(upsert.get(), 4, static_cast<int>(type)) == SQLITE_OK &&
           BindBlob(upsert.get(), 5, data) && StepDone(upsert.get());
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (bytes == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// Opens an existing store of this version for reading; nullptr otherwise.
Database OpenForReading() {
    Database db = OpenStore(false);
    if (!db) return nullptr;
    const auto version = StoreVersion(db.get());
    if (!version || *version != kStoreVersion) return nullptr;
    return db;
}

}  // namespace

std::filesystem::path StorePath() {
    return Location().file;
}

bool WriteValue(RegistryHive hive, std::string_view key, std::string_view name, ValueType type,
                std::string_view data) {
    const auto paths = KeyAndParents(key);
    if (!paths) return false;
    Database db = OpenStore(true);
    if (!db) return false;
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    const std::int64_t hiveNumber = HiveNumber(hive);
    const bool written = EnsureSchema(db.get()) && InsertKeys(db.get(), hiveNumber, *paths) &&
                         UpsertValue(db.get(), hiveNumber, paths->back(), name, type, data);
    if (written && sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::optional<Value> ReadValue(RegistryHive hive, std::string_view key, std::string_view name) {
    const auto path = NormalisedKey(key);
    if (!path) return std::nullopt;
    Database db = OpenForReading();
    if (!db) return std::nullopt;
    Statement select = Prepare(db.get(),
                               "SELECT type, data FROM registry_values "
                               "WHERE hive = ?1 AND key_path = ?2 AND name = ?3");
    if (!select || sqlite3_bind_int64(select.get(), 1, HiveNumber(hive)) != SQLITE_OK ||
        !BindBlob(select.get(), 2, *path) || !BindBlob(select.get(), 3, LowerAscii(name)) ||
        sqlite3_step(select.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    return Value{static_cast<ValueType>(sqlite3_column_int(select.get(), 0)),
                 ColumnBytes(select.get(), 1)};
}

bool KeyExists(RegistryHive hive, std::string_view key) {
    const auto path = NormalisedKey(key);
    if (!path) return false;
    Database db = OpenForReading();
    if (!db) return false;
    Statement select =
        Prepare(db.get(), "SELECT 1 FROM registry_keys WHERE hive = ?1 AND path = ?2");
    return select && sqlite3_bind_int64(select.get(), 1, HiveNumber(hive)) == SQLITE_OK &&
           BindBlob(select.get(), 2, *path) && sqlite3_step(select.get()) == SQLITE_ROW;
}

}  // namespace folivra::registry_store
