#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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

// The most the files the reader holds in its temporary folder (movies, the banner picture, and
// the skin file or a prepared page while they are written) may take at once, in one run: 256 MiB.
inline constexpr std::uint64_t kTempFolderLimit = std::uint64_t{256} << 20;

// A movie that the Flash page preparation copied to the temporary folder, and the store entry it
// holds: the copy serves every page that names that entry, in whatever spelling.
struct MovieCopy {
    std::string key;             // the lookup key of the movie's store path
    std::int64_t position = -1;  // where the entry lies in the container; -1 for no entry
    std::int64_t size = 0;       // the entry's size, and so the copy's
    bool operator==(const MovieCopy&) const = default;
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
    // writes nothing never needs it) and makes it anew if it was removed meanwhile (what was
    // written to the old one is then forgotten). Sets TempFolder. Throws Error when no private
    // folder can be made.
    const std::string& MakeTempFolder();

    // Every file the reader writes to its temporary folder goes through these, so that what it
    // holds there stays within TempFolderLimit. WriteTempFile makes the folder, writes the file
    // (creating or replacing it; name is a single path component, see WriteFileInFolder) and
    // returns its path. Throws Error when the files held there would then take more than the
    // limit (nothing is written), and the errors of WriteFileInFolder.
    std::string WriteTempFile(const std::string& name, std::string_view bytes);
    // Throws the limit's Error unless a file of size bytes fits under name (replacing one of that
    // name).
    void CheckTempFileFits(const std::string& name, std::uint64_t size) const;
    // Deletes a file that WriteTempFile wrote; a failure is ignored.
    void RemoveTempFile(const std::string& name);
    // Removes the temporary folder and all the reader wrote there, once the content scheme is
    // done with it (the window has closed); a later write makes a new one.
    void RemoveTempFolder();

    ISchemeHost* SchemeHost = nullptr;  // set by the platform before RegisterContentScheme
    std::string ExePath;
    // The temporary folder once something has been written there (MakeTempFolder); until then "",
    // and request paths are taken as they are.
    std::string TempFolder;
    std::string PreparedPageName;
    std::optional<MemoryStream> PreparedPage;
    // The movies the Flash page preparation copied to TempFolder, by file name: the only files on
    // disk that the content scheme serves.
    std::map<std::string, MovieCopy, std::less<>> PreparedMovies;
    // The files the reader holds in TempFolder and their sizes (WriteTempFile), and the most they
    // may take together.
    std::map<std::string, std::uint64_t, std::less<>> TempFiles;
    std::uint64_t TempFolderLimit = kTempFolderLimit;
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
//   opening; that fallback folder is reused by later starts, and fallback folders of the reader's
//   own that are no longer used are removed. A reader removes its folder when its window closes;
//   folders of readers that have ended otherwise are cleared at a later start. Error is thrown only
//   when no private folder can be made at all. "CURRENT" is the current folder; "WINDOWS" and
//   "SYSTEM" give "" (no such folder).
// - Windows: the system's folder calls, lowered (A to Z only) and ending in "\". "TEMP" is this
//   process's own folder inside "folivra" in the user's temporary folder, by the same rules.
std::string SpecialFolder(const std::string& name);

}  // namespace folivra
