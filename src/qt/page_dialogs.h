#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QWebEnginePage;

namespace folivra {

// The boxes a page raises (alert, confirm, prompt, and the engine's question before a page
// leaves). Each waits for its answer while the reader window stays open to everything else: its
// close button, Alt+F4 and the window manager close it (through the exit password where there is
// one) whatever boxes a page raises, one after another. From a page's second box on, the box
// offers to let the page show no more; once chosen, its boxes are answered at once (an alert
// with nothing, a confirm and a prompt as cancelled) until another page loads.
class PageDialogs : public QObject {
    Q_OBJECT
  public:
    enum class Kind { Alert, Confirm, Prompt };

    explicit PageDialogs(QWebEnginePage& page);

    // The reader's answer: the prompt's text (empty for the others), nothing when cancelled,
    // refused or ended by a new page or the window's close.
    std::optional<QString> Ask(Kind kind, const QString& text, const QString& value = {});

  private:
    QWebEnginePage& page_;
    int shown_ = 0;  // boxes of the page on screen so far
    bool stopped_ = false;
};

}  // namespace folivra
