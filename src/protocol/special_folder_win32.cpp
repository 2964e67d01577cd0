// The special folders on Windows, from the system's folder calls: the Windows, system, temporary
// and current folder, lowered (A to Z only; Windows file names ignore letter case) and ending in
// "\". "TEMP" is the user's temporary folder, which lies in the user's profile and is closed to
// other users.
#include <windows.h>

#include <string>

#include "content_scheme.h"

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

std::string Normalised(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    for (char& c : folder) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folder;
}

}  // namespace

// Names compare case-sensitively; any name other than the four gives "".
std::string SpecialFolder(const std::string& name) {
    if (name == "WINDOWS") {
        return Normalised(FolderFrom([](char* b, DWORD n) { return GetWindowsDirectoryA(b, n); }));
    }
    if (name == "SYSTEM") {
        return Normalised(FolderFrom([](char* b, DWORD n) { return GetSystemDirectoryA(b, n); }));
    }
    if (name == "TEMP") {
        return Normalised(FolderFrom([](char* b, DWORD n) { return GetTempPathA(n, b); }));
    }
    if (name == "CURRENT") {
        return Normalised(FolderFrom([](char* b, DWORD n) { return GetCurrentDirectoryA(n, b); }));
    }
    return {};
}

}  // namespace folivra
