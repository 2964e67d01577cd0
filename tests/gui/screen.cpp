/*
 * Helpers that look at windows from outside the program. RunTool runs a command and returns its
 * trimmed output, and VisibleWindow uses it to ask xdotool for a window. CountPixels counts the
 * pixels of a captured image that Near judges close to a colour.
 */
#include "screen.h"

#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>

namespace folivra::testing {

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString VisibleWindow(const QString& title) {
    // The title is escaped and anchored, so only a whole-title match counts; of several ids, one
    // per line, the first is kept.
    return RunTool("xdotool", {"search", "--onlyvisible", "--name",
                               "^" + QRegularExpression::escape(title) + "$"})
        .section(u'\n', 0, 0);
}

bool Near(QRgb pixel, unsigned colour) {
    const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    return close(qRed(pixel), (colour >> 16) & 0xFF) &&
           close(qGreen(pixel), (colour >> 8) & 0xFF) && close(qBlue(pixel), colour & 0xFF);
}

int CountPixels(const QImage& image, unsigned colour, QRect area) {
    int count = 0;
    // Clipping to the image keeps pixel() within bounds when the area reaches past the shot.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += Near(image.pixel(x, y), colour);
    return count;
}

}  // namespace folivra::testing
