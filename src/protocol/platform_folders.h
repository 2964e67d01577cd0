#pragma once

#include <string>

// The platform's side of the content scheme module; one implementation per platform, chosen in
// CMake (special_folder_posix.cpp here).
namespace folivra::platform {

// The full path of the running program; "" when the system cannot tell.
std::string ExecutablePath();

// The user's private temporary folder, created when missing and checked before every use.
// Throws Error when it cannot be created or is not safe to write into.
std::string PrivateTempFolder();

}  // namespace folivra::platform
