/*
 * Reads and writes the text manifest that lists a Flash player and its files, and builds the entry
 * names of those files under kFlashPlayerFolder. ParseFlashPlayerManifest checks that the first
 * line is the mark. It then takes each LF-ended line as either "player <name> <version>" or "file
 * <name>", and throws through Damaged on anything else. FormatFlashPlayerManifest writes the mark,
 * one player line and one file line per name, each ended by LF. File names must pass
 * IsFlashPlayerFileName when parsed.
 */
#include "flash_player_files.h"

#include "error.h"

namespace folivra {
namespace {

[[noreturn]] void Damaged(const std::string& what) {
    throw Error("The Flash player's description is damaged: " + what + ".");
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// The first word of line and the rest after one space.
std::pair<std::string_view, std::string_view> Split(std::string_view line) {
    // Split cuts at the first space only: "player Ruffle 0.6.0" gives "player" and "Ruffle 0.6.0".
    // A line with no space gives the whole line and an empty rest.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return {line, {}};
    return {line.substr(0, space), line.substr(space + 1)};
}

}  // namespace

std::string FlashPlayerManifestName() {
    return std::string(kFlashPlayerFolder) + "manifest";
}

std::string FlashPlayerFileEntryName(std::string_view file) {
    return std::string(kFlashPlayerFolder) + std::string(file) + ".zst";
}

bool IsFlashPlayerFileName(std::string_view name) {
    // "." and ".." pass the character test, so they are refused here. Names are capped at 200
    // characters.
    if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
    for (const char c : name) {
        if (!IsNameCharacter(c)) return false;
    }
    return true;
}

FlashPlayerManifest ParseFlashPlayerManifest(std::string_view text) {
    FlashPlayerManifest manifest;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Every line must end with LF, the last included, so text that does not end in "\n" is
        // refused.
        if (end == std::string_view::npos) Damaged("its last line is not ended");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != kFlashPlayerManifestMark) Damaged("it is not a Flash player's description");
            first = false;
            continue;
        }
        const auto [item, value] = Split(line);
        if (item == "player") {
            const auto [player, version] = Split(value);
            // "player Ruffle" with no version is refused. A later player line replaces an earlier
            // one.
            if (player.empty() || version.empty()) Damaged("the player line names no version");
            manifest.player = player;
            manifest.version = version;
        } else if (item == "file") {
            if (!IsFlashPlayerFileName(value)) Damaged("a file name is not a plain file name");
            // Duplicate file lines are kept as they come.
            manifest.files.emplace_back(value);
        } else {
            Damaged("a line is not understood");
        }
    }
    // An empty text never reaches the mark check, so it is caught here.
    if (first) Damaged("it is empty");
    // File lines alone are not enough: a player line is required.
    if (manifest.player.empty()) Damaged("it names no player");
    return manifest;
}

std::string FormatFlashPlayerManifest(const FlashPlayerManifest& manifest) {
    std::string text(kFlashPlayerManifestMark);
    text += "\nplayer " + manifest.player + " " + manifest.version + "\n";
    for (const std::string& file : manifest.files) text += "file " + file + "\n";
    return text;
}

}  // namespace folivra
