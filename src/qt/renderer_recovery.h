#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QWebEnginePage;

namespace folivra {

// When the process that draws the page ends (a crash, the system killing it) the engine leaves a
// blank page. This bar, hidden until then, tells the reader so in one sentence and offers to
// reload the page; reloading starts a new renderer. See docs/platform.md.
class RendererRecovery : public QWidget {
    Q_OBJECT
  public:
    explicit RendererRecovery(QWebEnginePage& page, QWidget* parent = nullptr);

  private:
    void Reload();

    QWebEnginePage& page_;
};

}  // namespace folivra
