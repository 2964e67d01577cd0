#include "desktop_adapter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QUrl>

#include "desktop_launch.h"
#include "exit_password_prompt.h"
#include "qt_text.h"

namespace folivra {
namespace {

QMessageBox::Icon IconFor(MessageIcon icon) {
    return icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information;
}

}  // namespace

void DesktopAdapter::ShowMessage(const std::string& text, const std::string& caption,
                                 MessageIcon icon) {
    QString body = FromAnsi(text);
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(IconFor(icon), FromAnsi(caption), body, QMessageBox::Ok, &owner_);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// As the engine writes it: blanks and letters beyond ASCII escaped.
void DesktopAdapter::OpenOnDesktop(const std::string& url) {
    const QUrl address(FromAnsi(url), QUrl::TolerantMode);
    LaunchOnDesktop("xdg-open", {address.toString(QUrl::FullyEncoded).toStdString()});
}

// Every window of the reader goes to the task bar, as the whole application does on Windows.
void DesktopAdapter::MinimizeApplication() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) window->showMinimized();
    }
}

std::string DesktopAdapter::CommandLineArgument(int n) const {
    const QStringList arguments = QCoreApplication::arguments();
    return n >= 1 && n < arguments.size() ? ToAnsi(arguments.at(n)) : std::string();
}

// A new prompt for every question, gone before the answer is compared.
std::optional<std::string> DesktopAdapter::AskExitPassword() {
    ExitPasswordPrompt prompt(owner_);
    return ToAnsiExactly(prompt.Exec());
}

void DesktopAdapter::RegisterEscHotKey() {
    if (escape_ == nullptr) {
        escape_ = std::make_unique<EscapeKey>([this] {
            if (hotKey_) hotKey_();
        });
    }
}

void DesktopAdapter::InstallRightButtonFilter() {
    if (rightButton_ == nullptr) rightButton_ = std::make_unique<RightButtonFilter>();
}

}  // namespace folivra
