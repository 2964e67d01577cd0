#pragma once

#include <optional>
#include <string>
#include <vector>

#include "publication_check.h"
#include "search_entries.h"
#include "settings_document.h"

namespace folivra::pack {

// The settings document of what `info` and `check` are given, with the store it refers to:
// - a publication: the document stored under its id, read as the reader reads it, and its store;
// - a source folder: its folivra.settings (UTF-8) and the files that pack would store;
// - a settings file (UTF-8): the document, and the files of the folder that holds it.
struct SettingsSource {
    std::string id;        // the publication id; "" when a source folder has none yet
    std::string basePath;  // the publication's, or the one pack would write for the folder
    SettingsDocument settings;
    StoreQuery inStore;
    std::vector<CheckFinding> findings;  // about the source itself (a missing document)
    std::optional<SearchStatus> search;  // a publication's; a folder has none yet
    // The contents page's links that lead nowhere, and a publication's damaged contents entry.
    std::vector<CheckFinding> contents;
};

// Throws Error when the path is none of the three, or cannot be read.
SettingsSource LoadSettingsSource(const std::string& path);

}  // namespace folivra::pack
