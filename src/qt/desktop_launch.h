#pragma once

#include <string>
#include <vector>

namespace folivra {

// Starts a program of the desktop (found on the user's PATH) with the arguments, on its own: in
// a session of its own, not waited for, with the user's own environment (user_environment.h)
// and no descriptor of the reader's but the standard three, so that it holds none of the web
// engine's sockets or shared memory and none of a portable runtime's paths. False when there is
// no such program or it cannot be started.
bool LaunchOnDesktop(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace folivra
