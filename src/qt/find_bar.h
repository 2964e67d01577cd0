#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWebEnginePage;

namespace folivra {

// Find in the page, as browsers offer it: the text, next and previous match, match case, and
// "n of m" matches. Esc closes it and leaves the page's selection as it was.
class FindBar : public QWidget {
    Q_OBJECT
  public:
    FindBar(QWebEnginePage& page, QWidget* parent = nullptr);

    // Shows the bar with its text selected, ready for typing.
    void Open();
    void Close();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Find(bool backward);
    void ShowResult(int active, int matches);

    QWebEnginePage& page_;
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QLabel* result_;
};

}  // namespace folivra
