#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Other users may share the parent folder: the folder itself must be a real folder (not a
// link), ours, and closed to everyone else, or files written there could be read or replaced.
void CheckPrivate(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) Unsafe(path, std::strerror(errno));
    if (S_ISLNK(info.st_mode)) Unsafe(path, "it is a symbolic link");
    if (!S_ISDIR(info.st_mode)) Unsafe(path, "it is not a folder");
    if (info.st_uid != geteuid()) Unsafe(path, "it belongs to another user");
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Unsafe(path, "other users have access to it (it should have mode 0700)");
    }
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

std::string PrivateTempFolder() {
    const std::string path = TempFolderPath();
    if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) Unsafe(path, std::strerror(errno));
    CheckPrivate(path);
    return path;
}

}  // namespace folivra::platform
