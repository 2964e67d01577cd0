#pragma once

class QWebEngineProfile;
class QWebEngineUrlRequestJob;

// The bundled Flash player (Ruffle) that plays a publication's <embed> and <object> movies. Its
// files are compiled into the reader and served under a path of the content scheme that no store
// path can reach: a store path never contains "|". See docs/platform.md.
namespace folivra {

// Answers a request under the player's folder and returns true; false leaves the request to the
// content scheme.
bool ServePlayerFile(QWebEngineUrlRequestJob& job);

// Makes every frame of a publication page load the player (and the fetch() bridge it needs)
// before the page's own scripts, and lets pages play sound without a click first.
void InstallFlashPlayer(QWebEngineProfile& profile);

}  // namespace folivra
