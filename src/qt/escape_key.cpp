#include "escape_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace folivra {
namespace {

constexpr const char* kKeepsEscape = "folivraKeepsEscape";

// The print dialogs close on Esc as the user expects; the reader is not closed behind them.
bool IsPrintDialog(const QWidget& widget) {
    return widget.inherits("QAbstractPrintDialog") || widget.inherits("QPrintPreviewDialog") ||
           widget.inherits("QPageSetupDialog");
}

bool KeepsEscape(const QWidget* widget, bool printDialogs) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->property(kKeepsEscape).toBool()) return true;
        if (printDialogs && IsPrintDialog(*widget)) return true;
    }
    return false;
}

bool IsPlainEscape(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

EscapeKey::EscapeKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool EscapeKey::TakesEscape() {
    const QWidget* active = QApplication::activeWindow();
    return active != nullptr && QApplication::activePopupWidget() == nullptr &&
           !KeepsEscape(QApplication::focusWidget(), false) && !KeepsEscape(active, true);
}

// The shortcut override comes first: taking it keeps every shortcut of the window off Esc, and
// the key press that follows is then the reader's.
bool EscapeKey::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!IsPlainEscape(key) || !TakesEscape()) return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Reported as a message is: after the key's own delivery has ended.
    if (!key.isAutoRepeat()) QMetaObject::invokeMethod(this, pressed_, Qt::QueuedConnection);
    return true;
}

void KeepOwnEscape(QWidget& widget) {
    widget.setProperty(kKeepsEscape, true);
}

}  // namespace folivra
