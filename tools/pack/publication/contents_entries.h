#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "publication_check.h"
#include "publication_reader.h"
#include "settings_document.h"
#include "writer.h"

// The contents entry of a publication as folivra-pack writes, checks and verifies it.
namespace folivra::pack {

struct ContentsPack {
    WriterEntry entry;                   // the contents, or the mark that there are none
    std::vector<CheckFinding> warnings;  // what was left out of them
};

// Makes the contents from the author's files (the settings document first, as pack lists them);
// with leaveOut, the mark instead.
ContentsPack BuildContentsEntry(const std::vector<WriterEntry>& entries,
                                const SettingsDocument& settings, bool leaveOut);

// What check says about a contents page: its links that lead outside the publication or to no
// file of it, and a contents page that is missing or holds no links. Nothing without
// CONTENTSPAGE. storePaths are the publication's files; readFile(i) gives the bytes of
// storePaths[i].
std::vector<CheckFinding> ContentsPageFindings(
    const SettingsDocument& settings, const std::vector<std::string>& storePaths,
    const std::function<std::string(std::size_t)>& readFile);

// Why a publication's contents entry cannot be read as the reader reads it, or nothing.
std::optional<std::string> ContentsEntryProblem(const Publication& publication);

}  // namespace folivra::pack
