// The special folders on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "content_scheme.h"
#include "error.h"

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

// The user's private temporary folder, created when missing and checked before every use.
std::string PrivateTempFolder() {
    const std::string path = TempFolderPath();
    if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) Unsafe(path, std::strerror(errno));
    CheckPrivate(path);
    return path;
}

}  // namespace
}  // namespace folivra::platform

namespace folivra {

// Letter case is kept: on a case-sensitive file system a lowered path names another folder.
// "WINDOWS" and "SYSTEM" have no counterpart here and give "", as does any other name; nothing in
// the reader asks for them.
std::string SpecialFolder(const std::string& name) {
    if (name == "TEMP") return platform::WithSeparator(platform::PrivateTempFolder());
    if (name == "CURRENT") return platform::WithSeparator(platform::CurrentFolder());
    return {};
}

}  // namespace folivra
