#pragma once

#include <QByteArray>
#include <QString>

class QWebEngineProfile;
class QWebEngineUrlRequestJob;

// The bundled Flash player (Ruffle) that plays a publication's <embed> and <object> movies. Its
// files are compiled into the reader and served under a path of the content scheme that no store
// path can reach: a store path never contains "|". See docs/platform.md.
namespace folivra {

// The player's file that an engine URL path names ("/|player/ruffle.js" gives "ruffle.js"), or
// an empty text when the path is not under the player's folder. Percent escapes are undone.
QString PlayerFileName(const QString& encodedPath);

// The bytes and type of one of the player's files; an empty type when there is no such file.
struct PlayerFile {
    QByteArray type;
    QByteArray bytes;
};
PlayerFile ReadPlayerFile(const QString& name);

// Answers a request under the player's folder and returns true; false leaves the request to the
// content scheme.
bool ServePlayerFile(QWebEngineUrlRequestJob& job);

// Makes every frame of a publication page load the player (and the fetch() bridge it needs)
// before the page's own scripts, and lets pages play sound without a click first.
void InstallFlashPlayer(QWebEngineProfile& profile);

}  // namespace folivra
