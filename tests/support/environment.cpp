/*
 * Sets environment variables for a test, keeping each variable's earlier value, or nullopt when it
 * was unset, and hands them back on destruction.
 */
#include "environment.h"

#include <cstdlib>

namespace folivra::testing {

void UnusableTempFolder::Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    SetEnv(name, value);
}

UnusableTempFolder::~UnusableTempFolder() {
    // Restores newest first, so a name set twice ends with its first saved value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetEnv(it->first, it->second);
}

}  // namespace folivra::testing
