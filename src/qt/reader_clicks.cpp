#include "reader_clicks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineView>

namespace folivra {
namespace {

bool IsClick(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            return !key.isAutoRepeat() &&
                   (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
                    key.key() == Qt::Key_Space);
        }
        default:
            return false;
    }
}

}  // namespace

// The view draws the page in a widget of the engine's own, made anew with each renderer: the
// application's filter sees the events of whichever there is.
ReaderClicks::ReaderClicks(QWebEnginePage& page) : QObject(&page), page_(page) {
    qApp->installEventFilter(this);
}

ReaderClicks::~ReaderClicks() {
    qApp->removeEventFilter(this);
}

bool ReaderClicks::Take() {
    const bool waiting = clicked_.isValid() && clicked_.elapsed() <= kLifetimeMs;
    clicked_.invalidate();
    return waiting;
}

bool ReaderClicks::eventFilter(QObject* watched, QEvent* event) {
    if (IsClick(*event) && watched->isWidgetType()) {
        const QWidget* view = QWebEngineView::forPage(&page_);
        const auto* widget = static_cast<const QWidget*>(watched);
        if (view != nullptr && (widget == view || view->isAncestorOf(widget))) {
            clicked_.start();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace folivra
