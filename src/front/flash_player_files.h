#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Flash player a publication with a movie carries, as the reader's own entries (see
// reserved_names.h) under ".folivra/flash-player/":
//
//   manifest          text, lines ended by LF:
//                       folivra-flash-player 1
//                       player <name> <version>          (for example "player Ruffle 0.6.0")
//                       file <name>                      (one line a file of the player)
//   <name>.zst        each file, packed (packed_file.h)
//
// A file name is one path component of letters, digits, ".", "-" and "_". The reader serves the
// player's scripts and WebAssembly to pages; its licence files travel with it. A publication
// without the manifest has no player. docs/format.md, "The Flash player".
namespace folivra {

inline constexpr std::string_view kFlashPlayerFolder = "flash-player/";
inline constexpr std::string_view kFlashPlayerManifestMark = "folivra-flash-player 1";
// The script that starts the player in every page; the reader needs it before the first page.
inline constexpr std::string_view kFlashPlayerScript = "ruffle.js";

struct FlashPlayerManifest {
    std::string player;   // "Ruffle"
    std::string version;  // "0.6.0"
    std::vector<std::string> files;
};

// The reader's own entry names (ContainerFile::FindOwn) of the manifest and of a file.
std::string FlashPlayerManifestName();
std::string FlashPlayerFileEntryName(std::string_view file);

// True when name can be a file of the player: one path component of the characters above.
bool IsFlashPlayerFileName(std::string_view name);

// Throws Error("The Flash player's description is damaged: <what>.") for anything out of form.
FlashPlayerManifest ParseFlashPlayerManifest(std::string_view text);
std::string FormatFlashPlayerManifest(const FlashPlayerManifest& manifest);

}  // namespace folivra
