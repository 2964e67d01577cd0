/*
 * Tracks the reader's temporary folder and the size of each file written there. WriteTempFile
 * makes the folder, checks the limit and records the size, so every file counted passes through
 * it.
 */
#include "content_scheme.h"

#include "error.h"
#include "platform_folders.h"
#include "protocol_messages.h"
#include "temporary_file.h"

namespace folivra {

const std::string& ContentSchemeState::MakeTempFolder() {
    std::string folder = SpecialFolder("TEMP");
    // A changed path resets the bookkeeping, so sizes held for the old folder are not counted
    // against the new one.
    if (folder != TempFolder) {  // a new folder holds nothing of what the old one held
        TempFiles.clear();
        PreparedMovies.clear();
        TempFolder = std::move(folder);
    }
    return TempFolder;
}

void ContentSchemeState::CheckTempFileFits(const std::string& name, std::uint64_t size) const {
    std::uint64_t held = 0;
    for (const auto& [heldName, heldSize] : TempFiles) {
        if (heldName != name) held += heldSize;
    }
    // Testing size first keeps the subtraction from wrapping: with a 256 MiB limit and 200 MiB
    // held, a 60 MiB file fails because 200 > 196.
    if (size > TempFolderLimit || held > TempFolderLimit - size) {
        throw Error(messages::TemporaryFilesOverLimit(name, TempFolderLimit));
    }
}

// A file that fails to be written keeps its old size counted: the limit errs on the safe side.
std::string ContentSchemeState::WriteTempFile(const std::string& name, std::string_view bytes) {
    // The folder is made before the check, so any reset of TempFiles happens first.
    MakeTempFolder();
    CheckTempFileFits(name, bytes.size());
    std::string path = WriteFileInFolder(TempFolder, name, bytes);
    TempFiles[name] = bytes.size();
    return path;
}

void ContentSchemeState::RemoveTempFile(const std::string& name) {
    RemoveFileQuietly(TempFolder + name);
    TempFiles.erase(name);
}

void ContentSchemeState::RemoveTempFolder() {
    // The folder is removed only if one was made.
    if (!TempFolder.empty()) platform::RemoveProcessTempFolder();
    TempFolder.clear();
    TempFiles.clear();
    PreparedMovies.clear();
}

void RegisterContentScheme(ContentSchemeState& state) {
    if (state.SchemeHost) state.SchemeHost->InstallContentScheme(std::string(kContentScheme));
}

void UnregisterContentScheme(ContentSchemeState& state) {
    if (state.SchemeHost) state.SchemeHost->RemoveContentScheme(std::string(kContentScheme));
}

std::string RunningExecutablePath() {
    return platform::ExecutablePath();
}

}  // namespace folivra
