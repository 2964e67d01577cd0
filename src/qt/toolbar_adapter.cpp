#include "toolbar_adapter.h"

#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include "banner_picture.h"
#include "error.h"
#include "qt_messages.h"
#include "qt_text.h"
#include "reader_window.h"
#include "svg_pictures.h"
#include "text_helpers.h"
#include "toolbar_format.h"
#include "value_conversion.h"

// The icons are compiled into this library; a static library must load its resources itself.
static void InitToolbarIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace folivra {
namespace {

constexpr int kIconSize = 24;
// A banner is a strip of a few hundred pixels; a picture claiming more is refused before it is
// decoded.
constexpr qint64 kMaxBannerPixels = 16384LL * 4096LL;
// Qt's image reader's words for a file it cannot decode, for an SVG file drawn without it.
constexpr std::string_view kUnreadablePicture = "Unable to read image data";

// Paints the widget's background in a colour reference; clNone and clDefault leave it be.
void Fill(QWidget& widget, QPalette::ColorRole role, std::int32_t color) {
    const std::int32_t rgb = ColorToRgb(color);
    if (rgb < 0) return;
    QPalette palette = widget.palette();
    palette.setColor(role, QColor::fromRgb(static_cast<QRgb>(rgb)));
    widget.setPalette(palette);
    if (role == QPalette::Window) widget.setAutoFillBackground(true);
}

// Enter and Space, as on a button.
bool Presses(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
}

// On a screen of more than one device pixel per pixel the picture gets as many device pixels,
// drawn from the vector data or smoothly scaled, so that it is not blocky; its size in pixels
// stays the picture's own.
QPixmap ReadPicture(const QString& path, const std::string& extension, qreal pixelRatio) {
    const std::string format = LowerAscii(extension);
    if ((format == "svg" || format == "svgz") && !ImageReaderReadsSvg()) {
        const DrawnSvg drawn = DrawSvg(path, pixelRatio, kMaxBannerPixels);
        if (drawn.size.isValid() && drawn.image.isNull()) {
            throw Error(messages::BannerPictureTooLarge(drawn.size.width(), drawn.size.height()));
        }
        if (drawn.image.isNull()) throw Error(std::string(kUnreadablePicture));
        return QPixmap::fromImage(drawn.image);
    }
    QImageReader reader(path, format == "jpeg" ? QByteArray("jpg") : QByteArray(format.c_str()));
    reader.setAllocationLimit(256);  // megabytes
    const QSize declared = reader.size();
    if (declared.isValid() && qint64{declared.width()} * declared.height() > kMaxBannerPixels) {
        throw Error(messages::BannerPictureTooLarge(declared.width(), declared.height()));
    }
    const bool vector = format == "svg" || format == "svgz";
    const QSize dense = declared.isValid() ? (QSizeF(declared) * pixelRatio).toSize() : QSize();
    const bool sharpen = pixelRatio > 1.0 && dense.isValid() &&
                         qint64{dense.width()} * dense.height() <= kMaxBannerPixels;
    if (sharpen && vector) reader.setScaledSize(dense);
    QImage image = reader.read();
    if (image.isNull()) throw Error(ToAnsi(reader.errorString()));
    if (sharpen && !vector) {
        image = image.scaled(dense, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (sharpen) image.setDevicePixelRatio(pixelRatio);
    return QPixmap::fromImage(image);
}

}  // namespace

ToolbarAdapter::ToolbarAdapter(ReaderWindow& form, std::function<void(int)> onButtonClick,
                               std::function<void()> onBannerClick)
    : window_(form), onBannerClick_(std::move(onBannerClick)) {
    InitToolbarIcons();
    window_.PanelToolbar().setAccessibleName(QStringLiteral("Toolbar"));
    for (int n = 1; n <= kButtonCount; ++n) {
        QToolButton& button = window_.Button(n);
        button.setIconSize({kIconSize, kIconSize});
        button.installEventFilter(this);
        connect(&button, &QToolButton::clicked, this, [onButtonClick, n] { onButtonClick(n); });
        UpdateButtonName(n);
    }
    window_.Banner().setAccessibleName(QStringLiteral("Banner"));
    QLabel& picture = window_.BannerPicture();
    picture.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    picture.setFocusPolicy(Qt::TabFocus);  // Enter or Space follows the banner's link
    picture.installEventFilter(this);
    UpdateBannerName();
}

bool ToolbarAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_.BannerPicture()) {
        if ((event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ||
            (event->type() == QEvent::KeyPress && Presses(*static_cast<QKeyEvent*>(event)))) {
            onBannerClick_();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        for (int n = 1; n <= kButtonCount; ++n) {
            if (watched == &window_.Button(n)) return ButtonKey(n, *static_cast<QKeyEvent*>(event));
        }
    }
    return QObject::eventFilter(watched, event);
}

// Arrows move along the toolbar's shown buttons, Home and End to its ends, Enter presses the
// button (Space does so by itself).
bool ToolbarAdapter::ButtonKey(int n, const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    int step = 0;
    int from = n;
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            window_.Button(n).animateClick();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        case Qt::Key_Home:
            step = 1;
            from = 0;
            break;
        case Qt::Key_End:
            step = -1;
            from = kButtonCount + 1;
            break;
        default:
            return false;
    }
    for (int m = from + step; m >= 1 && m <= kButtonCount; m += step) {
        if (window_.Button(m).isVisible()) {
            window_.Button(m).setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

// What a screen reader calls a button: its caption, else its hint, else its command's name.
void ToolbarAdapter::UpdateButtonName(int n) {
    QToolButton& button = window_.Button(n);
    QString name = button.text();
    if (name.isEmpty()) name = button.toolTip();
    if (name.isEmpty()) name = QString::fromLatin1(CommandName(ButtonTag(n)));
    if (name.isEmpty()) name = QStringLiteral("Button %1").arg(n);
    button.setAccessibleName(name);
}

void ToolbarAdapter::UpdateBannerName() {
    QLabel& picture = window_.BannerPicture();
    picture.setAccessibleName(picture.toolTip().isEmpty() ? QStringLiteral("Banner")
                                                          : picture.toolTip());
}

void ToolbarAdapter::SetToolbarVisible(bool visible) {
    window_.PanelToolbar().setVisible(visible);
}

void ToolbarAdapter::SetToolbarColor(std::int32_t color) {
    Fill(window_.PanelToolbar(), QPalette::Window, color);
}

void ToolbarAdapter::SetToolbarDock(ToolbarDock dock) {
    window_.DockToolbar(dock);
}

void ToolbarAdapter::SetToolbarSize(int width, int height) {
    window_.SetToolbarSize(width, height);
}

void ToolbarAdapter::SetButtonVisible(int n, bool visible) {
    window_.Button(n).setVisible(visible);
}

// The icons are the 89 pictures of the toolbar format, in its order; any other index shows none.
void ToolbarAdapter::SetButtonIcon(int n, std::int32_t index) {
    QToolButton& button = window_.Button(n);
    if (index < 0 || index >= kIconCount) {
        button.setIcon({});
        return;
    }
    button.setIcon(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(index, 2, 10, QLatin1Char('0'))));
}

void ToolbarAdapter::SetButtonCaption(int n, const std::string& caption) {
    window_.Button(n).setText(FromAnsi(caption));
    UpdateButtonName(n);
}

void ToolbarAdapter::SetButtonHint(int n, const std::string& hint) {
    window_.Button(n).setToolTip(FromAnsi(hint));
    UpdateButtonName(n);
}

void ToolbarAdapter::SetButtonTag(int n, std::int32_t tag) {
    tags_.at(static_cast<std::size_t>(n - 1)) = tag;
    UpdateButtonName(n);
}

std::int32_t ToolbarAdapter::ButtonTag(int n) const {
    return tags_.at(static_cast<std::size_t>(n - 1));
}

void ToolbarAdapter::SetButtonBounds(int n, int left, int top, int width, int height) {
    window_.Button(n).setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

void ToolbarAdapter::SetButtonTextColor(int n, std::int32_t color) {
    Fill(window_.Button(n), QPalette::ButtonText, color);
}

void ToolbarAdapter::RepaintButton(int n) {
    window_.Button(n).update();
}

void ToolbarAdapter::SetBannerVisible(bool visible) {
    window_.Banner().setVisible(visible);
}

void ToolbarAdapter::SetBannerColor(std::int32_t color) {
    Fill(window_.Banner(), QPalette::Window, color);
}

void ToolbarAdapter::SetBannerHint(const std::string& hint) {
    window_.BannerPicture().setToolTip(FromAnsi(hint));
    UpdateBannerName();
}

// Centred on the strip's colour, cut at the edges when larger, never scaled (its size in pixels
// stays its own on a dense screen too).
void ToolbarAdapter::LoadBannerPicture(const std::string& path) {
    const QString file = QFile::decodeName(QByteArray::fromStdString(path));
    const std::string extension = PictureExtension(path);
    switch (BannerPictureKind(path)) {
        case BannerPicture::Unknown:
            throw Error(messages::UnknownPictureExtension(extension));
        case BannerPicture::Metafile:  // Qt draws no metafiles: the strip shows without one
            window_.BannerPicture().clear();
            return;
        case BannerPicture::Shown:
            window_.BannerPicture().setPixmap(
                ReadPicture(file, extension, window_.BannerPicture().devicePixelRatioF()));
            return;
    }
}

int ToolbarAdapter::OfferingButton(std::int32_t code) const {
    if (window_.PanelToolbar().isHidden()) return 0;
    for (int n = 1; n <= kButtonCount; ++n) {
        if (!window_.Button(n).isHidden() && ButtonTag(n) == code) return n;
    }
    return 0;
}

}  // namespace folivra
