#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The platform's side of the content scheme module; one implementation per platform, chosen in
// CMake (special_folder_posix.cpp, special_folder_win32.cpp). Each of them also defines
// SpecialFolder (content_scheme.h).
namespace folivra::platform {

// The full path of the running program; "" when the system cannot tell.
std::string ExecutablePath();

// This process's own folder for the files the reader writes (skin, banner picture, movies,
// prepared pages), inside the user's private temporary folder, so that two readers running at
// once never write the same file. Made at the first call and kept for the life of the process
// (made again when the usual folder changes or the folder was removed meanwhile); folders of
// readers that have ended are cleared then. When the usual folder cannot be used, a fallback
// folder beside it is used, reused by later starts (UsableBaseFolder). No trailing separator.
// Throws Error when no private folder can be made at all (process_temp_folder.cpp).
std::string ProcessTempFolder();

// Removes this process's folder with all it holds, if one was made; the next ProcessTempFolder
// makes a new one.
void RemoveProcessTempFolder();

// usual, made when missing, if it is a private folder of this user; otherwise a private fallback
// folder beside it ("<usual>-" and six letters or digits), so that no one can keep a publication
// from opening: the first fallback folder of this user's that is private, or a new one. Fallback
// folders of this user's that are not reused are cleared of abandoned process folders and
// removed once empty. Throws Error when none can be made (process_temp_folder.cpp).
std::string UsableBaseFolder(const std::string& usual);

// What ProcessTempFolder is built from, one implementation per platform:

// The user's usual private temporary folder for the reader; it may not exist yet.
std::string UsualTempFolder();

// Makes the folder, private to this user, when it is missing; whether it is then a private
// folder of this user (IsPrivateFolder).
bool MakePrivateFolder(const std::string& path);

// Makes a new private folder "<usual>-" followed by six random letters or digits; its path.
// Throws Error naming usual when it cannot be made.
std::string CreateFallbackFolder(const std::string& usual);

// A real folder (not a link) of this user that no one else can use.
bool IsPrivateFolder(const std::string& path);

struct Subfolder {
    std::string name;
    std::string path;
    std::time_t modified = 0;
};

// The real folders (not links) of this user directly inside folder whose names begin with
// prefix.
std::vector<Subfolder> PrivateSubfolders(const std::string& folder, std::string_view prefix = {});

// Makes a new private folder folder/<prefix><random characters> and locks it for the life of the
// process; the path. Throws Error when it cannot be made.
std::string CreateLockedFolder(const std::string& folder, const std::string& prefix);

// Whether a running process holds the lock of a folder made by CreateLockedFolder; true also
// when that cannot be told, so that such a folder is left alone.
bool IsLockHeld(const std::string& path);

// Removes a folder and all it holds as far as it can, never following a link inside it.
void RemoveTree(const std::string& path);

// Removes the folder if it is empty (never what a link points to); a failure is ignored.
void RemoveEmptyFolder(const std::string& path);

}  // namespace folivra::platform
