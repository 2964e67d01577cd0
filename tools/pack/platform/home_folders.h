#pragma once

#include <string_view>
#include <vector>

#include "publication_check.h"
#include "settings_document.h"

namespace folivra::pack {

// Whether a path names a user's home folder or something in it: /home/NAME, /Users/NAME,
// /root, C:\Users\NAME, C:\Documents and Settings\NAME (either slash, any letter case, an
// optional drive or file:// in front). Such a path shows the author's user name to every reader
// and means nothing on their machines.
bool NamesHomeFolder(std::string_view path);

// A warning for every setting (a key=value line before the page list) with a "|"-separated field
// that names a home folder.
std::vector<CheckFinding> HomeFolderWarnings(const SettingsDocument& settings);

}  // namespace folivra::pack
