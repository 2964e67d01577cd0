// The exit password prompt in the reader's own process: its parts, its tab order, every way of
// closing it, what it hands back, and Esc while Esc is the reader's close key.
#include "exit_password_prompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "desktop_adapter.h"
#include "skin_frame.h"

using namespace folivra;

// Lets the data table and QFETCH carry std::optional<std::string>, so the "text" column can expect
// either a string or no value at all, as the last row does.
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

// Returns the first visible ExitPasswordPrompt among the top-level widgets, or null. After Ask
// returns, the tests compare it with null to check that each way of closing left no prompt on the
// screen.
ExitPasswordPrompt* OpenPrompt() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* prompt = qobject_cast<ExitPasswordPrompt*>(widget);
        if (prompt != nullptr && prompt->isVisible()) return prompt;
    }
    return nullptr;
}

template <typename T>
T& Part(ExitPasswordPrompt& prompt, const char* name) {
    T* part = prompt.findChild<T*>(QString::fromLatin1(name));
    // qFatal stops the whole run instead of failing one test, since there is no reference to hand
    // back for a missing part. findChild searches all descendants, so nested parts are found by
    // name.
    if (part == nullptr) qFatal("the prompt has no %s", name);
    return *part;
}

// Asks through the desktop and, once the prompt is on the screen, lets work act on it.
std::optional<std::string> Ask(DesktopAdapter& desktop,
                               const std::function<void(ExitPasswordPrompt&)>& work) {
    // A zero-delay timer fires at the next pass of an event loop, after AskExitPassword below has
    // been called. The lambda holds work by reference, which stays valid only until Ask returns.
    QTimer::singleShot(0, [&work] {
        ExitPasswordPrompt* prompt = nullptr;
        // The predicate assigns prompt as it polls, so on success it already points at the shown
        // prompt. The active-window wait makes later key clicks reach it.
        if (!QTest::qWaitFor([&] { return (prompt = OpenPrompt()) != nullptr; }) ||
            !QTest::qWaitForWindowActive(prompt)) {
            qFatal("no prompt on the screen");
        }
        work(*prompt);
        prompt->close();  // also when a check in work failed and left it open
    });
    return desktop.AskExitPassword();
}

}  // namespace

class ExitPasswordPromptTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void hasThePartsInTheirPlaces();
    void handsBackTheTextHoweverItCloses_data();
    void handsBackTheTextHoweverItCloses();
    void escWhileItIsTheCloseKeyKeepsThePromptOpen();

  private:
    // Created in init and deleted in cleanup, so each test function asks through a fresh, shown
    // window.
    SkinFrame* owner_ = nullptr;
};

void ExitPasswordPromptTest::init() {
    owner_ = new SkinFrame;
    // The first test checks that the prompt wears the window's theme, so the owner gets one before
    // anything is asked.
    owner_->SetThemeIndex(0);
    owner_->resize(400, 300);
    owner_->show();
    // Waiting for exposure makes sure the owner is on the screen before any prompt opens over it.
    QVERIFY(QTest::qWaitForWindowExposed(owner_));
}

void ExitPasswordPromptTest::cleanup() {
    delete owner_;
}

void ExitPasswordPromptTest::hasThePartsInTheirPlaces() {
    DesktopAdapter desktop(*owner_);
    Ask(desktop, [](ExitPasswordPrompt& prompt) {
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Exit password"));
        QVERIFY2(prompt.HasTheme(), "the prompt wears the window's theme");
        QCOMPARE(Part<QWidget>(prompt, "ExitPasswordPrompt").size(), QSize(329, 217));
        QCOMPARE(Part<QWidget>(prompt, "pPassword").geometry(), QRect(8, 8, 313, 153));
        QCOMPARE(Part<QLabel>(prompt, "LPassword").text(),
                 QStringLiteral("Enter allowed exit password:"));
        QCOMPARE(Part<QLabel>(prompt, "TeLabel6").text(), QStringLiteral("Password:"));
        QLineEdit& password = Part<QLineEdit>(prompt, "ePassword");
        QCOMPARE(password.geometry(), QRect(80, 88, 217, 21));
        QCOMPARE(password.echoMode(), QLineEdit::Password);
        QVERIFY(password.text().isEmpty());
        QCOMPARE(Part<QPushButton>(prompt, "bOk").text(), QStringLiteral("&OK"));
        QCOMPARE(Part<QPushButton>(prompt, "bOk").geometry(), QRect(152, 176, 75, 30));
        QCOMPARE(Part<QPushButton>(prompt, "eCancel").text(), QStringLiteral("&Cancel"));
        QCOMPARE(Part<QPushButton>(prompt, "eCancel").geometry(), QRect(232, 176, 83, 30));
        // The prompt's frame keeps only its close button, which the "frame" row clicks.
        QVERIFY(!Part<QToolButton>(prompt, "MinimizeButton").isVisible());
        QVERIFY(!Part<QToolButton>(prompt, "MaximizeButton").isVisible());

        // The tab order: ePassword, eCancel, bOk.
        QCOMPARE(QApplication::focusWidget(), &password);
        // Tab is sent to whatever holds focus, so each comparison checks the next stop in the
        // chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &Part<QPushButton>(prompt, "eCancel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &Part<QPushButton>(prompt, "bOk"));
        // OK closes the prompt from inside the work, so the check after Ask sees none left open.
        QTest::mouseClick(&Part<QPushButton>(prompt, "bOk"), Qt::LeftButton);
    });
    QCOMPARE(OpenPrompt(), nullptr);
}

void ExitPasswordPromptTest::handsBackTheTextHoweverItCloses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<std::optional<std::string>>("text");

    // Every way of closing, Cancel, Esc and the frame's button included, is expected to hand back
    // "Secret" and not an empty answer.
    for (const char* closing : {"OK", "Enter", "Cancel", "Esc", "frame"}) {
        QTest::addRow("%s", closing) << QStringLiteral("Secret") << QString::fromLatin1(closing)
                                     << std::optional<std::string>("Secret");
    }
    // With nothing typed the answer is an empty string, not the missing value that only
    // untranslatable text gives.
    QTest::addRow("nothing typed") << QString() << "OK" << std::optional<std::string>("");
    QTest::addRow("blanks kept") << " a b "
                                 << "OK" << std::optional<std::string>(" a b ");
    QTest::addRow("accent in the code page")
        << QStringLiteral("Caf\u00e9") << "OK" << std::optional<std::string>("Caf\xE9");
    // The expected string is split into "a\x80" and "b" because "\x80b" would be read as one hex
    // escape, \x80b, and not as byte 0x80 followed by 'b'.
    QTest::addRow("euro sign in the code page") << QStringLiteral("a\u20acb") << "OK"
                                                << std::optional<std::string>(
                                                       "a\x80"
                                                       "b");
    QTest::addRow("letter outside the code page")
        << QStringLiteral("a\u0100b") << "OK" << std::optional<std::string>();
}

void ExitPasswordPromptTest::handsBackTheTextHoweverItCloses() {
    QFETCH(QString, typed);
    QFETCH(QString, closing);
    QFETCH(std::optional<std::string>, text);
    DesktopAdapter desktop(*owner_);
    const auto answer = Ask(desktop, [&](ExitPasswordPrompt& prompt) {
        QLineEdit& password = Part<QLineEdit>(prompt, "ePassword");
        password.insert(typed);  // as an input method would write it
        if (closing == "OK") {
            QTest::mouseClick(&Part<QPushButton>(prompt, "bOk"), Qt::LeftButton);
        } else if (closing == "Enter") {
            QTest::keyClick(&password, Qt::Key_Return);
        } else if (closing == "Cancel") {
            QTest::mouseClick(&Part<QPushButton>(prompt, "eCancel"), Qt::LeftButton);
        } else if (closing == "Esc") {
            QTest::keyClick(&password, Qt::Key_Escape);
        } else {
            QTest::mouseClick(&Part<QToolButton>(prompt, "CloseButton"), Qt::LeftButton);
        }
    });
    QCOMPARE(answer, text);
    QCOMPARE(OpenPrompt(), nullptr);
}

// Esc is then the main window's close request (which the reader refuses while the prompt is
// open): the prompt stays open and keeps what was typed.
void ExitPasswordPromptTest::escWhileItIsTheCloseKeyKeepsThePromptOpen() {
    DesktopAdapter desktop(*owner_);
    int hotKeys = 0;
    // The handler only counts calls, so the test can see that Esc reached the hot key and not the
    // prompt.
    desktop.SetHotKeyHandler([&hotKeys] { ++hotKeys; });
    desktop.RegisterEscHotKey();
    const auto answer = Ask(desktop, [&hotKeys](ExitPasswordPrompt& prompt) {
        QLineEdit& password = Part<QLineEdit>(prompt, "ePassword");
        QTest::keyClicks(&password, QStringLiteral("key"));
        QTest::keyClick(&password, Qt::Key_Escape);
        // QTRY_COMPARE polls while processing events, because the hot key may be delivered some
        // time after the key click.
        QTRY_COMPARE(hotKeys, 1);
        QVERIFY(prompt.isVisible());
        // Return then closes the prompt as OK. The answer must still be the "key" typed before
        // Esc.
        QTest::keyClick(&password, Qt::Key_Return);
    });
    QCOMPARE(answer, std::optional<std::string>("key"));
}

// QTEST_MAIN builds the QApplication that the widgets and topLevelWidgets() need.
QTEST_MAIN(ExitPasswordPromptTest)
#include "exit_password_prompt_test.moc"
