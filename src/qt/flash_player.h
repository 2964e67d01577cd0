#pragma once

#include <functional>
#include <string>

class QWebEngineProfile;
class QWebEngineUrlRequestJob;

// The Flash player (Ruffle) that plays a publication's <embed> and <object> movies. A publication
// with a movie carries it as the reader's own entries (flash_player_files.h); the reader serves
// its files under a path of the content scheme that no store path can reach: a store path never
// contains "|". A publication packed without it shows a sentence in place of each movie. See
// docs/platform.md.
namespace folivra {

// Answers a request under the player's folder from the publication's player and returns true;
// false leaves the request to the content scheme. Only the player's scripts and WebAssembly are
// served, each only once it is unpacked whole and matches its digest; a damaged one fails the
// request and calls damaged.
bool ServePlayerFile(QWebEngineUrlRequestJob& job, const std::string& publication,
                     const std::function<void()>& damaged);

// Makes every frame of a publication page load the fetch() bridge and, when the publication
// carries the player, the player (else the script that shows the sentence in place of each
// movie), before the page's own scripts; lets pages play sound without a click first. Throws
// PackedFileDamaged when the player's start script is damaged.
void InstallFlashPlayer(QWebEngineProfile& profile, const std::string& publication);

}  // namespace folivra
