// The special folders on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "content_scheme.h"
#include "error.h"
#include "platform_folders.h"
#include "protocol_messages.h"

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

[[noreturn]] void Unsafe(const std::string& path, const std::string& reason) {
    throw Error(messages::TemporaryFolderUnusable(path, reason));
}

}  // namespace

// The per-user runtime folder when the session has one, else the temporary folder shared by
// all users, where the folder's name carries the user id.
std::string UsualTempFolder() {
    const std::string runtime = Getenv("XDG_RUNTIME_DIR");
    if (IsOwnRuntimeFolder(runtime)) return runtime + "/folivra";
    std::string shared = Getenv("TMPDIR");
    if (!IsAbsoluteFolder(shared)) shared = "/tmp";
    return shared + "/folivra-" + std::to_string(geteuid());
}

// Other users may share the parent folder: a folder is private when it is a real folder (not a
// link), ours, and closed to everyone else; otherwise files written there could be read or
// replaced.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool MakePrivateFolder(const std::string& path) {
    const bool made = mkdir(path.c_str(), S_IRWXU) == 0;
    return (made || errno == EEXIST) && IsPrivateFolder(path);
}

std::string CreateFallbackFolder(const std::string& usual) {
    std::string pattern = usual + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Unsafe(usual, std::strerror(errno));
    return pattern;
}

std::vector<Subfolder> PrivateSubfolders(const std::string& folder, std::string_view prefix) {
    std::vector<Subfolder> found;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return found;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (name != "." && name != ".." && lstat(path.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode) && info.st_uid == geteuid()) {
            found.push_back({name, path, info.st_mtime});
        }
    }
    closedir(listing);
    return found;
}

// The lock is an exclusive flock on the folder itself; it ends with the process.
std::string CreateLockedFolder(const std::string& folder, const std::string& prefix) {
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Unsafe(folder, std::strerror(errno));
    const int lock = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock >= 0) flock(lock, LOCK_EX | LOCK_NB);  // held for the life of the process
    return pattern;
}

bool IsLockHeld(const std::string& path) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return true;
    const bool free = flock(folder, LOCK_EX | LOCK_NB) == 0;
    close(folder);
    return !free;
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);  // never follows a link inside
}

void RemoveEmptyFolder(const std::string& path) {
    rmdir(path.c_str());  // fails on a link and on a folder that holds anything
}

}  // namespace folivra::platform

namespace folivra {
namespace {

// A path that names a folder ends in "/"; the empty text stays empty.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

}  // namespace

// Letter case is kept: on a case-sensitive file system a lowered path names another folder.
// "WINDOWS" and "SYSTEM" have no counterpart here and give "", as does any other name; nothing in
// the reader asks for them.
std::string SpecialFolder(const std::string& name) {
    if (name == "TEMP") return WithSeparator(platform::ProcessTempFolder());
    if (name == "CURRENT") return WithSeparator(CurrentFolder());
    return {};
}

}  // namespace folivra
