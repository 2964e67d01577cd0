#pragma once

#include <string>

// The platform's side of the content scheme module; one implementation per platform, chosen in
// CMake (special_folder_posix.cpp, special_folder_win32.cpp). Each of them also defines
// SpecialFolder (content_scheme.h).
namespace folivra::platform {

// The full path of the running program; "" when the system cannot tell.
std::string ExecutablePath();

}  // namespace folivra::platform
