#pragma once

#include <QObject>

class QWebEnginePage;

// The protection options on the platform's side.
namespace folivra {

// Withholds the right mouse button from every window of the reader: its press, release and
// double-click, and the context-menu request a click would make, never reach a widget or a page.
// The wheel, the other buttons and the keyboard's context-menu key are left alone.
class RightButtonFilter : public QObject {
    Q_OBJECT
  public:
    // Filters the whole application from now on.
    RightButtonFilter();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Text selection in every page and frame that the page loads from now on: refused (a script that
// runs before each document's own scripts) or allowed again.
void SetSelectionBlocked(QWebEnginePage& page, bool blocked);

}  // namespace folivra
