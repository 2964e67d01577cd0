/*
 * Builds the frameless, application-modal exit password prompt on a SkinFrame and runs it in a
 * local event loop. BuildClient places fixed-geometry parts in pixels. OK, Cancel, Enter in the
 * field and Esc all end in close, which quits the loop, and Exec then returns whatever the field
 * holds. Nothing records which button was pressed, so the caller gets the typed text either way.
 */
#include "exit_password_prompt.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace folivra {
namespace {

// The client area's fixed size in pixels; every part below is placed inside it.
constexpr int kClientWidth = 329;
constexpr int kClientHeight = 217;

QLabel* Label(const char* name, const QString& text, QWidget& parent) {
    auto* label = new QLabel(text, &parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* Button(const char* name, const QString& caption, QWidget& parent) {
    auto* button = new QPushButton(caption, &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true);  // Enter on a focused button presses it
    return button;
}

}  // namespace

ExitPasswordPrompt::ExitPasswordPrompt(QWidget& owner) : SkinFrame(&owner) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    // The frame draws the theme itself only when it holds the sheet; the owner's rules reach
    // the prompt's parts either way.
    setStyleSheet(owner.window()->styleSheet());
    SetBorderIcons(kCloseButton);
    SetSizeable(false);
    SetCaption("Exit password");
    SetClient(*BuildClient());
}

QWidget* ExitPasswordPrompt::BuildClient() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ExitPasswordPrompt"));
    client->setFixedSize(kClientWidth, kClientHeight);
    // Uses Tahoma where it is installed; otherwise any sans-serif face stands in.
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    client->setFont(font);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));  // the button face colour
    client->setPalette(palette);
    client->setAutoFillBackground(true);

    auto* panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("pPassword"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(8, 8, 313, 153);
    QLabel* prompt = Label("LPassword", QStringLiteral("Enter allowed exit password:"), *panel);
    prompt->setGeometry(8, 8, 297, 26);
    prompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    prompt->setWordWrap(true);
    // Sized to its text, so that a font standing in for Tahoma never cuts it short.
    QLabel* label = Label("TeLabel6", QStringLiteral("Password:"), *panel);
    label->move(16, 91);
    label->adjustSize();
    password_ = new QLineEdit(panel);
    password_->setObjectName(QStringLiteral("ePassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setAccessibleName(QStringLiteral("Exit password"));
    label->setBuddy(password_);
    password_->setGeometry(80, 88, 217, 21);

    ok_ = Button("bOk", QStringLiteral("&OK"), *client);
    ok_->setGeometry(152, 176, 75, 30);
    cancel_ = Button("eCancel", QStringLiteral("&Cancel"), *client);
    cancel_->setGeometry(232, 176, 83, 30);
    // Enter in the field presses OK, which, like Cancel, only closes the prompt; the loop in Exec
    // ends on that close.
    connect(password_, &QLineEdit::returnPressed, ok_, &QPushButton::click);
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    // Tab goes from the field to Cancel, then to OK.
    setTabOrder(password_, cancel_);
    setTabOrder(cancel_, ok_);
    return client;
}

QString ExitPasswordPrompt::Exec() {
    // Sized to its client first, so that the centring on the screen's available area uses the
    // final size.
    adjustSize();
    if (const QScreen* desktop = screen()) {
        move(desktop->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    password_->setFocus();
    QEventLoop loop;
    // loop_ is set only while Exec runs, so a close at any other time quits nothing.
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    // Hidden rather than destroyed, so the field's text can still be read after the loop.
    hide();
    return password_->text();
}

void ExitPasswordPrompt::closeEvent(QCloseEvent* event) {
    if (loop_ != nullptr) loop_->quit();
    event->accept();
}

void ExitPasswordPrompt::keyPressEvent(QKeyEvent* event) {
    // A plain Esc cancels as the Cancel button does; Esc with a modifier goes on to the frame.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel_->click();
        return;
    }
    SkinFrame::keyPressEvent(event);
}

}  // namespace folivra
