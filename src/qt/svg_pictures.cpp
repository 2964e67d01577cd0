/*
 * Renders SVG files with QSvgRenderer alone. SvgIcon keeps Qt's own icon when that one draws;
 * otherwise it wraps the path in DrawnSvgIconEngine, which renders afresh for each pixmap asked of
 * it. DrawSvg renders a file once, at a screen's pixel ratio and within a pixel budget.
 */
#include "svg_pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace folivra {
namespace {

// Draws the file at the size asked for; a disabled or selected icon gets the style's look of it,
// as Qt's own engines give.
class DrawnSvgIconEngine : public QIconEngine {
  public:
    explicit DrawnSvgIconEngine(QString path) : path_(std::move(path)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Sizes are in device pixels: a 24x24 rect at ratio 2 renders 48x48.
        painter->drawPixmap(
            rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QSvgRenderer(path_).render(&painter);
        painter.end();
        QPixmap drawn = QPixmap::fromImage(image);
        // The style gives the disabled, active and selected looks, but only while an application
        // object exists.
        if (mode != QIcon::Normal && qApp) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        return drawn;
    }
    QIconEngine* clone() const override { return new DrawnSvgIconEngine(path_); }
    bool isNull() override { return !QSvgRenderer(path_).isValid(); }

  private:
    QString path_;
};

}  // namespace

QIcon SvgIcon(const QString& path) {
    // Without the icon plug-in Qt's own engine holds no picture, but is not null: it draws none.
    QIcon icon(path);
    // Pixels in a 16x16 pixmap show that Qt's engine can draw the file.
    if (!icon.pixmap(QSize(16, 16)).isNull()) return icon;
    return QIcon(new DrawnSvgIconEngine(path));
}

bool ImageReaderReadsSvg() {
    return QImageReader::supportedImageFormats().contains("svg");
}

DrawnSvg DrawSvg(const QString& path, qreal pixelRatio, qint64 maxPixels) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    const QSize size = renderer.defaultSize();
    // A null image with a valid size tells the caller the picture is too large; an invalid file
    // returns an invalid size.
    if (size.isEmpty() || qint64{size.width()} * size.height() > maxPixels) return {{}, size};
    QSize dense = (QSizeF(size) * pixelRatio).toSize();
    if (pixelRatio < 1.0 || qint64{dense.width()} * dense.height() > maxPixels) dense = size;
    QImage image(dense, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // Example: 200x100 at ratio 1.5 renders 300x150 with ratio 1.5, which still lays out as
    // 200x100. Past maxPixels, or below ratio 1, it renders 200x100 with ratio 1.
    image.setDevicePixelRatio(qreal(dense.width()) / size.width());
    return {image, size};
}

}  // namespace folivra
