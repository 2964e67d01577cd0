#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

#include "screen.h"

// A reader run as a user runs it, under the X server of the test, watched and driven from
// outside with xdotool (the window helpers of screen.h).
namespace folivra::testing {

inline constexpr int kSessionTimeoutMs = 60000;

// Runs a step whose checks are QVERIFYs of its own, and stops the test when one failed (include
// <QTest> where it is used).
#define STEP(step)                              \
    do {                                        \
        step;                                   \
        if (QTest::currentTestFailed()) return; \
    } while (false)

// Waits until ready() holds, up to the session time-out.
bool WaitUntil(const std::function<bool()>& ready);

// The visible windows of a process, as xdotool names them.
QStringList VisibleWindowsOf(qint64 pid);
// Gives the window the keyboard focus (there is no window manager to do it).
void Focus(const QString& window);
// Keys as xdotool names them ("Escape", "alt+F4"), to the window that has the focus.
void Key(const QString& keys);
void Type(const QString& text);

// A publication run as its own process, with its own load report and the given registry
// store; terminated, if it still runs, when this goes. environment adds to the test's own.
class ReaderProcess {
  public:
    ReaderProcess(const QString& publication, const QString& registry,
                  const QStringList& arguments = {},
                  const QProcessEnvironment& environment = QProcessEnvironment());
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    bool Started() { return process_.waitForStarted(kSessionTimeoutMs); }
    bool Running() const { return process_.state() == QProcess::Running; }
    // Waits for the program to end by itself; true when it ended with status 0.
    bool EndsWell();
    qint64 Pid() const { return process_.processId(); }
    // The load report: a line for each load, written by the reader as pages end loading.
    const QString& ReportPath() const { return report_; }
    // The lines of the load report so far ("ok", the content URL, the title, tab-separated).
    QStringList Loads() const;
    // Waits until the report holds this line.
    bool WaitLoad(const QString& line) const;
    // Waits for the visible window titled so, and returns it ("" after the time-out).
    QString WaitWindow(const QString& title) const;

  private:
    QString report_;
    QProcess process_;
};

}  // namespace folivra::testing
