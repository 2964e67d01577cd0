#include "close_routing.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QSessionManager>
#include <QShortcut>
#include <QWidget>

#include "reader_controller.h"

namespace folivra {

CloseRouting::CloseRouting(QWidget& window, ReaderController& form) : window_(window), form_(form) {
    window_.installEventFilter(this);
    // Window managers usually take Alt+F4 themselves; without one it still closes the window.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), &window_);
    connect(altF4, &QShortcut::activated, &window_, &QWidget::close);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &CloseRouting::CommitData,
            Qt::DirectConnection);
}

bool CloseRouting::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::Close) {
        return QObject::eventFilter(watched, event);
    }
    if (!form_.CloseRequest()) {
        event->ignore();
        return true;
    }
    QCoreApplication::exit(0);
    return false;
}

// The session asks before it ends. Only with leave to interact can the reader ask for the exit
// password; without it the reader neither asks nor refuses, and ends with the session.
void CloseRouting::CommitData(QSessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    if (form_.SessionEndQuery()) {
        manager.release();
    } else {
        manager.cancel();
    }
}

}  // namespace folivra
