#include <cstdlib>

#include "environment.h"

namespace folivra::testing {

void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// The reader's private folder is made inside the session's runtime folder.
std::string UseTempFolderIn(const std::filesystem::path& dir) {
    SetEnv("XDG_RUNTIME_DIR", dir.string());
    return (dir / "folivra").string() + "/";
}

// Not even root can make a folder in /proc.
UnusableTempFolder::UnusableTempFolder(const std::filesystem::path&) {
    Set("XDG_RUNTIME_DIR", std::nullopt);
    Set("TMPDIR", "/proc");
}

}  // namespace folivra::testing
