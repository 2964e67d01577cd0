#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "error.h"
#include "platform_folders.h"

namespace folivra::platform {

namespace {

std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsAbsoluteFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

// The environment may name any folder: the runtime folder is trusted only when it is a real
// folder (not a link) of this user that no one else can write to.
bool IsOwnRuntimeFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && lstat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The per-user runtime folder when the session has one, else the temporary folder shared by
// all users, where the folder's name carries the user id.
std::string TempFolderPath() {
    const std::string runtime = Getenv("XDG_RUNTIME_DIR");
    if (IsOwnRuntimeFolder(runtime)) return runtime + "/folivra";
    std::string shared = Getenv("TMPDIR");
    if (!IsAbsoluteFolder(shared)) shared = "/tmp";
    return shared + "/folivra-" + std::to_string(geteuid());
}

[[noreturn]] void Unsafe(const std::string& path, const std::string& reason) {
    throw Error("The temporary folder " + path + " cannot be used: " + reason + ".");
}

// Other users may share the parent folder: a folder is private when it is a real folder (not a
// link), ours, and closed to everyone else; otherwise files written there could be read or
// replaced.
bool IsPrivate(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The usual folder when it is ours and private; when someone else holds its name (another
// user, a link, a file, a folder open to others), a fresh private folder beside it, so that no
// one can stop a publication from opening.
std::string UsableBaseFolder(const std::string& usual) {
    const bool made = mkdir(usual.c_str(), S_IRWXU) == 0;
    if ((made || errno == EEXIST) && IsPrivate(usual)) return usual;
    std::string pattern = usual + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Unsafe(usual, std::strerror(errno));
    return pattern;
}

constexpr const char* kProcessPrefix = "run-";
constexpr std::time_t kSettleSeconds = 60;

// A process folder left by a reader that has ended: no one holds its lock any more. A folder
// younger than a minute may still be on its way to being locked by a reader that is starting.
bool IsAbandoned(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        info.st_mtime > std::time(nullptr) - kSettleSeconds) {
        return false;
    }
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    const bool unused = flock(folder, LOCK_EX | LOCK_NB) == 0;
    close(folder);
    return unused;
}

// Files a reader leaves behind (movies) are cleared once no running reader uses their folder.
void ClearAbandonedFolders(const std::string& base) {
    DIR* folder = opendir(base.c_str());
    if (folder == nullptr) return;
    std::vector<std::string> abandoned;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.rfind(kProcessPrefix, 0) == 0 && IsAbandoned(base + "/" + name)) {
            abandoned.push_back(base + "/" + name);
        }
    }
    closedir(folder);
    for (const std::string& path : abandoned) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);  // never follows a link inside
    }
}

// This process's own folder inside the private folder, so that two readers never write the same
// file; it stays locked while the process runs (the lock ends with the process).
std::string CreateProcessFolder(const std::string& base) {
    std::string pattern = base + "/" + kProcessPrefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Unsafe(base, std::strerror(errno));
    const int lock = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock >= 0) flock(lock, LOCK_EX | LOCK_NB);  // held for the life of the process
    return pattern;
}

struct TempFolderState {
    std::mutex mutex;
    std::string usual;   // the usual folder the process folder was made for
    std::string folder;  // the process folder
};

TempFolderState& TempState() {
    static TempFolderState state;
    return state;
}

}  // namespace

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() >= (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

// Made once per process (again if the environment names another folder, or the folder was
// removed meanwhile).
std::string PrivateTempFolder() {
    const std::string usual = TempFolderPath();
    TempFolderState& state = TempState();
    const std::lock_guard lock(state.mutex);
    if (state.usual == usual && IsPrivate(state.folder)) return state.folder;
    const std::string base = UsableBaseFolder(usual);
    ClearAbandonedFolders(base);
    state.folder = CreateProcessFolder(base);
    state.usual = usual;
    return state.folder;
}

}  // namespace folivra::platform
