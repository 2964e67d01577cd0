#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// Looking at a program's windows from outside, as a person would: xdotool, xwininfo and import
// under the test's X server.
namespace folivra::testing {

// Runs a tool and returns its standard output, trimmed.
QString RunTool(const QString& program, const QStringList& arguments);

// The first visible window whose title is exactly title, or an empty text.
QString VisibleWindow(const QString& title);

// True when the pixel is within 3 of the colour (0xRRGGBB) in each channel.
bool Near(QRgb pixel, unsigned colour);

// How many pixels of area are near the colour.
int CountPixels(const QImage& image, unsigned colour, QRect area);

}  // namespace folivra::testing
