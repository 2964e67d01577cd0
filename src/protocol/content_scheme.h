#pragma once

#include <optional>
#include <set>
#include <string>

#include "memory_stream.h"

namespace folivra {

inline constexpr const char* kContentScheme = "Folivra";

// Where the platform installs and removes the handler of the content scheme (the web engine's
// profile in the Qt backend; a recording double in tests).
class ISchemeHost {
  public:
    virtual ~ISchemeHost() = default;
    virtual void InstallContentScheme(const std::string& scheme) = 0;
    virtual void RemoveContentScheme(const std::string& scheme) = 0;
};

// The content delivery module's state, one per process.
struct ProtocolModuleState {
    ISchemeHost* SchemeHost = nullptr;  // set by the platform before RegisterContentScheme
    std::string ExePath;
    std::string TempFolder;
    std::string PreparedPageName;
    std::optional<MemoryStream> PreparedPage;
    // File names of the movies the Flash page preparation wrote to TempFolder: the only files on
    // disk that the content scheme serves.
    std::set<std::string, std::less<>> PreparedMovies;
};
ProtocolModuleState& ProtocolModule();
void ResetProtocolModule();  // back to the state at program start (tests, program exit)

// Installs the handler through the scheme host and sets ExePath to the running executable.
// Nothing is reported and nothing is shown; without a scheme host only ExePath is set.
void RegisterContentScheme();
void UnregisterContentScheme();

// The full path of the running program, unless SetRunningExecutablePath replaced it (tests
// drive a container that is not the test program itself).
std::string RunningExecutablePath();
void SetRunningExecutablePath(std::string path);  // "" restores the real path

// "TEMP", "CURRENT", "WINDOWS", "SYSTEM" (case-sensitive): a folder path ending in the platform's
// separator, letter case kept. "TEMP" is the user's private temporary folder:
// $XDG_RUNTIME_DIR/folivra when that variable names a folder, else ${TMPDIR:-/tmp}/folivra-<uid>;
// it is created with mode 0700 when missing and checked on every call (a real folder, not a
// link, owned by the user, closed to group and others); when it cannot be created or fails the
// check, Error is thrown, so nothing is ever written to a folder other users control.
// "CURRENT" is the current folder. "WINDOWS", "SYSTEM" and any other name give "" (there is no
// such folder on this platform). See docs/platform.md.
std::string SpecialFolder(const std::string& name);

}  // namespace folivra
