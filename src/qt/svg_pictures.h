#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// SVG pictures that do not depend on Qt's SVG plug-ins: a system may have the Qt SVG library
// without its image and icon plug-ins (Debian 13 ships them apart), and a toolbar without icons
// or a banner that stops the start-up would be the result. Both are drawn with the library then.
namespace folivra {

// The icon of an SVG file: Qt's own where its icon plug-in reads it, else one drawn afresh at
// each size and screen scale.
QIcon SvgIcon(const QString& path);

// Whether Qt's image reader reads SVG files (its plug-in is there).
bool ImageReaderReadsSvg();

// An SVG or SVGZ file drawn at its own size times pixelRatio, transparent around the drawing.
// A null image with its size when the file is not one, or its size passes maxPixels.
struct DrawnSvg {
    QImage image;
    QSize size;  // the picture's own size; invalid for a file that is not SVG
};
DrawnSvg DrawSvg(const QString& path, qreal pixelRatio, qint64 maxPixels);

}  // namespace folivra
