#pragma once

#include <QObject>

class QSessionManager;
class QWidget;

namespace folivra {

class ReaderController;

// Routes every way of closing the reader window through the window's close request: its close
// event (the frame's close button, the system menu, Alt+F4, the window manager's close, the
// toolbar's close command, Esc) and the desktop session's question at log-off. Once the window
// may close the application ends, nested dialog loops included, as it does when the main
// window of an application closes.
class CloseRouting : public QObject {
    Q_OBJECT
  public:
    CloseRouting(QWidget& window, ReaderController& form);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CommitData(QSessionManager& manager);

    QWidget& window_;
    ReaderController& form_;
};

}  // namespace folivra
