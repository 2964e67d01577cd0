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

// What the content scheme knows while a publication is open: the file it serves, the temporary
// folder and what the Flash page preparation left there. The reader's program entry makes one and
// hands it to the window's controller, the request handlers, the Flash page preparation and the
// platform's scheme handler; tests make a fresh one each. It is used on the user-interface thread
// only.
struct ContentSchemeState {
    // exePath: the program whose store the scheme serves, RunningExecutablePath() for the reader.
    explicit ContentSchemeState(std::string exePath) : ExePath(std::move(exePath)) {}
    ContentSchemeState(const ContentSchemeState&) = delete;
    ContentSchemeState& operator=(const ContentSchemeState&) = delete;

    // The process's temporary folder, ending with the separator, for a file about to be written
    // there: SpecialFolder("TEMP"), which makes the folder at the first call (a publication that
    // writes nothing never needs it) and makes it anew if it was removed meanwhile. Sets
    // TempFolder. Throws Error when no private folder can be made.
    const std::string& MakeTempFolder();

    ISchemeHost* SchemeHost = nullptr;  // set by the platform before RegisterContentScheme
    std::string ExePath;
    // The temporary folder once something has been written there (MakeTempFolder); until then "",
    // and request paths are taken as they are.
    std::string TempFolder;
    std::string PreparedPageName;
    std::optional<MemoryStream> PreparedPage;
    // File names of the movies the Flash page preparation wrote to TempFolder: the only files on
    // disk that the content scheme serves.
    std::set<std::string, std::less<>> PreparedMovies;
};

// Installs the handler through the state's scheme host; without one nothing happens. Nothing is
// reported and nothing is shown.
void RegisterContentScheme(ContentSchemeState& state);
void UnregisterContentScheme(ContentSchemeState& state);

// The full path of the running program.
std::string RunningExecutablePath();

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
