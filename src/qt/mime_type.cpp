#include "mime_type.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <array>
#include <utility>

namespace folivra {
namespace {

// Types the engine insists on (a style sheet or a module script with another type is refused),
// and ones the system's MIME database names differently from the web.
constexpr std::array<std::pair<const char*, const char*>, 28> kWebTypes{{
    {"htm", "text/html"},
    {"html", "text/html"},
    {"xhtml", "application/xhtml+xml"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"svg", "image/svg+xml"},
    {"gif", "image/gif"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"bmp", "image/bmp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"ogv", "video/ogg"},
    {"swf", "application/x-shockwave-flash"},
    {"txt", "text/plain"},
}};

}  // namespace

QByteArray MimeTypeFor(const QString& storePath, const QByteArray& data) {
    const QString suffix = QFileInfo(storePath).suffix().toLower();
    for (const auto& [extension, type] : kWebTypes) {
        if (suffix == QLatin1String(extension)) {
            return type;
        }
    }
    // An empty response (a missing entry, or "Folivra:" alone) is an empty page, and so is a
    // name the database takes for a folder: the engine would treat either type as a download.
    if (data.isEmpty()) return "text/html";
    static const QMimeDatabase database;
    const QString type = database.mimeTypeForFileNameAndData(storePath, data).name();
    if (type.startsWith(QLatin1String("inode/"))) return "text/html";
    return type.toLatin1();
}

}  // namespace folivra
