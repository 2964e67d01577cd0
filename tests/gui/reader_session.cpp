/*
 * Helpers drive a reader process from outside. Each xdotool helper goes through RunTool, and the
 * waits poll with QTest::qWaitFor for up to kSessionTimeoutMs while events keep being processed.
 * ReaderProcess starts the publication with an environment that names a report file of its own and
 * the given registry store. Loads rereads that file on each call, so WaitLoad and WaitWindow
 * simply poll until a line or a titled window appears.
 */
#include "reader_session.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

namespace folivra::testing {

bool WaitUntil(const std::function<bool()>& ready) {
    return QTest::qWaitFor(ready, kSessionTimeoutMs);
}

QStringList VisibleWindowsOf(qint64 pid) {
    return RunTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)})
        .split(u'\n', Qt::SkipEmptyParts);
}

void Focus(const QString& window) {
    RunTool("xdotool", {"windowfocus", "--sync", window});
}

void Key(const QString& keys) {
    RunTool("xdotool", {"key", "--delay", "50", keys});
}

void Type(const QString& text) {
    RunTool("xdotool", {"type", "--delay", "50", text});
}

ReaderProcess::ReaderProcess(const QString& publication, const QString& registry,
                             const QStringList& arguments, const QProcessEnvironment& environment)
    : report_(publication + QStringLiteral(".report")) {
    // Removing a report left from an earlier run keeps Loads from returning stale lines before the
    // new process writes any.
    QFile::remove(report_);
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    // Entries the caller passes override system ones of the same name, and the three set below
    // override both.
    all.insert(environment);
    all.insert("FOLIVRA_TEST_REPORT", report_);
    all.insert("FOLIVRA_REGISTRY", registry);
    all.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    process_.setProcessEnvironment(all);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(publication, arguments);
}

ReaderProcess::~ReaderProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    // terminate asks the process to end; if it still runs after 5 s it is killed, and the second
    // wait lets it be reaped.
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
}

bool ReaderProcess::EndsWell() {
    return process_.waitForFinished(kSessionTimeoutMs) &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QStringList ReaderProcess::Loads() const {
    QFile file(report_);
    // Until the reader writes its first line the file may not exist, which reads as no loads yet.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool ReaderProcess::WaitLoad(const QString& line) const {
    return WaitUntil([&] { return Loads().contains(line); });
}

QString ReaderProcess::WaitWindow(const QString& title) const {
    QString window;
    // The assignment inside the lambda keeps the last lookup, so after a time-out the result is
    // the empty string from the final try.
    WaitUntil([&] { return !(window = VisibleWindow(title)).isEmpty(); });
    return window;
}

}  // namespace folivra::testing
