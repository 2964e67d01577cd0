#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flash_player_files.h"
#include "writer.h"

namespace folivra {
class ContainerFile;
}

namespace folivra::pack {

// True when a file of size bytes is a Flash movie, by its name (".swf" in any letter case) or by
// its first bytes (the marks "FWS", "CWS" or "ZWS", a version, and the movie's length, which an
// uncompressed movie's size equals and a compressed one's does not exceed), so that a movie is
// found however a page reaches it.
bool IsFlashMovie(std::string_view storePath, std::string_view head, std::uint64_t size);

// The store paths of the files that are Flash movies, in the files' order.
std::vector<std::string> FlashMovies(const std::vector<WriterEntry>& files);
// The same for the author's entries of a publication.
std::vector<std::string> FlashMovies(const ContainerFile& container);

// The folder of the packed Flash player, as the build made it (its manifest and files): beside
// folivra-pack, in the install folder, or in this build tree. Throws Error when there is none.
std::filesystem::path FindFlashPlayer();

// The player's entries for a publication: its manifest and every file it lists, packed.
std::vector<WriterEntry> FlashPlayerEntries(const std::filesystem::path& folder);

// The player a publication carries, or nullopt; throws Error for a damaged manifest.
std::optional<FlashPlayerManifest> CarriedFlashPlayer(const ContainerFile& container);

// What verify finds wrong with the player a publication carries: a damaged manifest, or a file
// that is missing, cut short or does not match its digest. Unpacks every file once.
std::vector<std::string> FlashPlayerProblems(const ContainerFile& container);

}  // namespace folivra::pack
