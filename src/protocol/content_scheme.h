#pragma once

#include <optional>
#include <set>
#include <string>

#include "content_url.h"  // kContentScheme
#include "memory_stream.h"

namespace folivra {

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
// separator; any other name gives "". Defined by the platform's file (docs/platform.md):
// - Linux: letter case kept. "TEMP" is this process's own folder inside the user's private
//   temporary folder ($XDG_RUNTIME_DIR/folivra when that variable names the user's own private
//   folder, else ${TMPDIR:-/tmp}/folivra-<uid>), so two readers never write the same file. When
//   that folder cannot be used (another user owns it, it is open to others, it is a link or a
//   file), a fresh private folder beside it is used instead, so no one can stop a publication from
//   opening. Folders of readers that have ended are cleared at a later start. Error is thrown only
//   when no private folder can be made at all. "CURRENT" is the current folder; "WINDOWS" and
//   "SYSTEM" give "" (no such folder).
// - Windows: the system's folder calls, lowered (A to Z only) and ending in "\". "TEMP" is this
//   process's own folder inside "folivra" in the user's temporary folder, by the same rules.
std::string SpecialFolder(const std::string& name);

}  // namespace folivra
