#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace folivra {

// Esc as the reader's close key. While one of the reader's own windows is active (the main window,
// the exit password prompt, a message box), a plain Esc is taken for the reader before any widget
// or shortcut sees it and reported as the hot-key message; other programs keep their Esc, since
// nothing is grabbed on the desktop. Pop-up menus, the print dialogs and widgets marked with
// KeepOwnEscape (the find bar) keep theirs. A held key reports once.
class EscapeKey : public QObject {
    Q_OBJECT
  public:
    // Filters the whole application from now on.
    explicit EscapeKey(std::function<void()> pressed);

    // True when Esc pressed now would be taken for the reader.
    static bool TakesEscape();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> pressed_;
};

// Esc inside this widget (and its children) stays with it: the find bar closes on it.
void KeepOwnEscape(QWidget& widget);

}  // namespace folivra
