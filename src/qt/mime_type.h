#pragma once

#include <QByteArray>
#include <QString>

namespace folivra {

// The MIME type the engine is told for a store entry: the file name decides first (the web's own
// types for pages, style sheets, scripts, images, fonts and media), then the content.
QByteArray MimeTypeFor(const QString& storePath, const QByteArray& data);

}  // namespace folivra
