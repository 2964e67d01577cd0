#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWebEnginePage;

namespace folivra {

// The reader's own clicks in a page's view: a release of the left mouse button, or Enter or
// Space pressed there. A page may leave the publication for the desktop's programs (a link to
// the web or to mail) only in answer to one, and once for each: a script, a form, a frame or a
// refresh acting on its own gets nothing. A click counts for as long as the engine lets one open
// a window (5 s), and the next top-level navigation takes it, wherever it leads.
class ReaderClicks : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kLifetimeMs = 5000;

    explicit ReaderClicks(QWebEnginePage& page);
    ~ReaderClicks() override;

    // Whether a click is waiting for a navigation; it is taken either way.
    bool Take();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWebEnginePage& page_;
    QElapsedTimer clicked_;  // invalid while no click waits
};

}  // namespace folivra
