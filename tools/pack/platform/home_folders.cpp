/*
 * Detects settings values that point into a user's home folder. A path is normalized first and
 * then matched against known home-folder prefixes. HomeFolderWarnings checks each "|"-separated
 * field of each setting that comes before the page list, with at most one warning per setting.
 */
#include "home_folders.h"

#include <algorithm>

#include "pack_messages.h"
#include "text_helpers.h"

namespace folivra::pack {

namespace {

// Lower case, "/" between folders, without file:// and a drive letter in front.
std::string Normalized(std::string_view path) {
    std::string text = LowerAscii(Trim(path));
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    if (text.starts_with("file://")) text.erase(0, 7);
    // The drive letter is already lower case here, so "C:\Users\x" becomes "/users/x".
    if (text.size() >= 2 && text[1] == ':' && text[0] >= 'a' && text[0] <= 'z') text.erase(0, 2);
    return text;
}

}  // namespace

bool NamesHomeFolder(std::string_view path) {
    const std::string text = Normalized(path);
    if (text == "/root" || text.starts_with("/root/")) return true;
    for (std::string_view home : {"/home/", "/users/", "/documents and settings/"}) {
        // A user name must follow the prefix, so "/home/" alone or "/home//x" does not match.
        if (text.starts_with(home) && text.size() > home.size() && text[home.size()] != '/') {
            return true;
        }
    }
    return false;
}

std::vector<CheckFinding> HomeFolderWarnings(const SettingsDocument& settings) {
    std::vector<CheckFinding> warnings;
    for (const std::string& line : settings.Lines()) {
        // Lines from the page marker onward are pages, not settings.
        if (line == kPagesMarker) break;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view value = std::string_view(line).substr(equals + 1);
        std::vector<std::string_view> fields = Fields(value, '|');
        if (fields.empty()) fields.push_back(value);  // a value without "|" is one field
        for (const std::string_view field : fields) {
            const std::string text(field);
            if (!NamesHomeFolder(text)) continue;
            warnings.push_back(
                {Severity::Warning, line.substr(0, equals), messages::NamesHomeFolder(text)});
            // One warning per setting is enough, even if several of its fields match.
            break;
        }
    }
    return warnings;
}

}  // namespace folivra::pack
