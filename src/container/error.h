#pragma once

#include <stdexcept>
#include <string>

namespace folivra {

// Every failure the reader reports carries one of the system's own messages (see messages.h).
// Errors are caught only where a failure becomes a result, and at the boundary to the GUI.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace folivra
