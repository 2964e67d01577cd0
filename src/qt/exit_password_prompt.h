#pragma once

#include <QString>

#include "skin_frame.h"

class QEventLoop;
class QLineEdit;
class QPushButton;

namespace folivra {

// The exit password prompt: a modal dialog in the reader's own frame, wearing the theme of the
// window that owns it. Its client area is 329 x 217 pixels: the panel pPassword with the label
// LPassword, the label "Password:" and the masked field ePassword, and below it the buttons bOk
// and eCancel. Every way of closing it (bOk, Enter in the field, eCancel, Esc when Esc reaches
// it, the frame's close button) ends it the same way; the caller reads the text in all cases.
class ExitPasswordPrompt : public SkinFrame {
    Q_OBJECT
  public:
    explicit ExitPasswordPrompt(QWidget& owner);

    // Shows the prompt centred on the screen and returns the typed text once it has closed.
    QString Exec();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* BuildClient();

    QLineEdit* password_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QEventLoop* loop_ = nullptr;
};

}  // namespace folivra
