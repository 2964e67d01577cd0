// The special folders on Windows, from the system's folder calls: the Windows, system, temporary
// and current folder, lowered (A to Z only; Windows file names ignore letter case) and ending in
// "\". "TEMP" is this process's own folder inside "folivra" in the user's temporary folder, which
// lies in the user's profile and is closed to other users.
//
// The lock on a process folder is a named mutex of the system, made with the folder and kept for
// the life of the process; the system removes it when the last handle closes, that is when the
// process ends, however it ends. Its name is made from the folder's name, and it lives in the
// namespace of the whole machine, so that a reader of the same user in another session (a remote
// desktop beside the console) sees it too.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content_scheme.h"
#include "error.h"
#include "platform_folders.h"
#include "protocol_messages.h"
#include "text_rules.h"

namespace folivra {
namespace {

// Calls query(buffer, size) with a buffer of MAX_PATH + 1 characters, and again with the size
// it asks for when the path is longer; the path is the text up to the first zero byte.
template <class Query>
std::string FolderFrom(Query query) {
    std::string buffer(MAX_PATH + 1, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD n = query(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return buffer.substr(0, buffer.find('\0'));
        buffer.assign(n + 1, '\0');
    }
    return {};
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

std::string Normalised(const std::string& folder) {
    return LowerAscii(WithSeparator(folder));
}

}  // namespace

namespace platform {
namespace {

// The system's text for the last error, without its closing full stop and line break.
std::string LastErrorText() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}

bool IsRealFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Six random lower-case letters and digits: lowering the path changes nothing in them.
std::string RandomName() {
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof kCharacters - 2);
    std::string name;
    for (int i = 0; i < 6; ++i) name += kCharacters[pick(random)];
    return name;
}

// Creates a new folder named prefix followed by random characters; the path, or "" with the
// system's error set.
std::string CreateFreshFolder(const std::string& prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = prefix + RandomName();
        if (CreateDirectoryA(path.c_str(), nullptr)) return path;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

[[noreturn]] void Unusable(const std::string& path) {
    throw Error(messages::TemporaryFolderUnusable(path, LastErrorText()));
}

// FILETIME counts 100-nanosecond steps since 1601; time_t counts seconds since 1970.
std::time_t ToTime(const FILETIME& time) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr std::uint64_t kTicksTo1970 = 116444736000000000ULL;
    return ticks < kTicksTo1970 ? 0 : static_cast<std::time_t>((ticks - kTicksTo1970) / 10000000);
}

// Calls visit(data) for each entry of folder but "." and "..".
template <class Visit>
void ForEachEntry(const std::string& folder, Visit visit) {
    WIN32_FIND_DATAA data{};
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..") visit(data);
    } while (FindNextFileA(search, &data));
    FindClose(search);
}

// The name of a process folder's lock: from the folder's own name, with its random characters,
// and not from its whole path, which one process may spell otherwise than another (short names,
// letter case) and which may be longer than an object name can be.
std::string LockName(const std::string& path) {
    return "Global\\folivra-" + LowerAscii(path.substr(path.find_last_of('\\') + 1));
}

}  // namespace

// The user's temporary folder (from TMP, TEMP or the user's profile) is private to the user by
// its access rights; the reader's files go into a folder of their own inside it.
std::string UsualTempFolder() {
    const std::string temp = FolderFrom([](char* b, DWORD n) { return GetTempPathA(n, b); });
    return temp.empty() ? "" : WithSeparator(temp) + "folivra";
}

// Folders inherit the access rights of the user's temporary folder; only the name can be taken
// by something else (a file, a link to elsewhere).
bool IsPrivateFolder(const std::string& path) {
    return !path.empty() && IsRealFolder(GetFileAttributesA(path.c_str()));
}

bool MakePrivateFolder(const std::string& path) {
    if (path.empty()) Unusable("%TMP%");      // the system could not name it
    CreateDirectoryA(path.c_str(), nullptr);  // may exist already
    return IsPrivateFolder(path);
}

std::string CreateFallbackFolder(const std::string& usual) {
    const std::string fallback = CreateFreshFolder(usual + "-");
    if (fallback.empty()) Unusable(usual);
    return fallback;
}

std::vector<Subfolder> PrivateSubfolders(const std::string& folder, std::string_view prefix) {
    std::vector<Subfolder> found;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAA& data) {
        if (std::string_view(data.cFileName).substr(0, prefix.size()) == prefix &&
            IsRealFolder(data.dwFileAttributes)) {
            found.push_back(
                {data.cFileName, folder + "\\" + data.cFileName, ToTime(data.ftLastWriteTime)});
        }
    });
    return found;
}

std::string CreateLockedFolder(const std::string& folder, const std::string& prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = CreateFreshFolder(folder + "\\" + prefix);
        if (path.empty()) Unusable(folder);
        // Held for the life of the process. A lock of that name that exists already (a folder of
        // the same name elsewhere, another user's) would not tell when this reader ends.
        SetLastError(ERROR_SUCCESS);
        const HANDLE lock = CreateMutexA(nullptr, FALSE, LockName(path).c_str());
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) return path;
        if (lock != nullptr) CloseHandle(lock);
        RemoveDirectoryA(path.c_str());
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    Unusable(folder);
}

bool IsLockHeld(const std::string& path) {
    const HANDLE lock = OpenMutexA(SYNCHRONIZE, FALSE, LockName(path).c_str());
    if (lock != nullptr) {
        CloseHandle(lock);
        return true;
    }
    return GetLastError() != ERROR_FILE_NOT_FOUND;  // another user's, say: not ours to judge
}

// A link inside (a junction, a symbolic link) is removed itself, never what it points to.
void RemoveTree(const std::string& path) {
    std::vector<std::pair<std::string, DWORD>> entries;
    ForEachEntry(path, [&](const WIN32_FIND_DATAA& data) {
        entries.emplace_back(path + "\\" + data.cFileName, data.dwFileAttributes);
    });
    for (const auto& [entry, attributes] : entries) {
        if (IsRealFolder(attributes)) {
            RemoveTree(entry);
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveDirectoryA(entry.c_str());
        } else {
            DeleteFileA(entry.c_str());
        }
    }
    RemoveDirectoryA(path.c_str());
}

void RemoveEmptyFolder(const std::string& path) {
    RemoveDirectoryA(path.c_str());  // fails on a folder that holds anything
}

}  // namespace platform

// Names compare case-sensitively; any name other than the four gives "".
std::string SpecialFolder(const std::string& name) {
    if (name == "WINDOWS") {
        return Normalised(FolderFrom([](char* b, DWORD n) { return GetWindowsDirectoryA(b, n); }));
    }
    if (name == "SYSTEM") {
        return Normalised(FolderFrom([](char* b, DWORD n) { return GetSystemDirectoryA(b, n); }));
    }
    if (name == "TEMP") return Normalised(platform::ProcessTempFolder());
    if (name == "CURRENT") {
        return Normalised(FolderFrom([](char* b, DWORD n) { return GetCurrentDirectoryA(n, b); }));
    }
    return {};
}

}  // namespace folivra
