// A page whose renderer process ends (here: killed, as the system might) is not left blank
// without a word: the reader window says so in one sentence above the page and offers to reload
// it, and reloading shows the page again.
#include <signal.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "reader_messages.h"
#include "reader_page.h"
#include "reader_profile.h"
#include "reader_window.h"
#include "served_publication.h"
#include "url_mapping.h"

using namespace folivra;

// Runs a ReaderWindow in the test's own process, so its page and its stopped-page bar can be
// reached directly.
class RendererRecoveryTest : public QObject {
    Q_OBJECT
  private slots:
    void aStoppedPageIsToldAndReloads();
};

void RendererRecoveryTest::aStoppedPageIsToldAndReloads() {
    QTemporaryDir dir;
    testing::ServedPublication site(
        dir.filePath("site").toStdString(),
        {{"index.htm", "<html><head><title>Start</title></head><body>text</body></html>"}},
        [&dir](QWebEngineProfile& profile) {
            // The profile that serves the site is set up for the same folder the site's files were
            // written to.
            SetUpReaderProfile(profile, dir.filePath("site").toStdString());
        });
    ReaderWindow window(site.Profile());
    window.show();
    auto* bar = window.findChild<QWidget*>(QStringLiteral("PageStoppedBar"));
    QVERIFY(bar != nullptr);
    QSignalSpy loaded(&window.Page(), &QWebEnginePage::loadFinished);
    // The bar must stay hidden after a normal load, so that a visible bar later can only come from
    // the renderer ending.
    window.Browser().load(EngineUrlFromText("Folivra:index.htm"));
    QVERIFY(loaded.wait(30000));
    QVERIFY(!bar->isVisible());

    QSignalSpy died(&window.Page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 renderer = window.Page().renderProcessPid();
    QVERIFY(renderer > 0);
    // SIGKILL gives the renderer no chance to end cleanly; kill returning 0 only shows the signal
    // was sent, so the test then waits for renderProcessTerminated.
    QCOMPARE(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    QVERIFY(died.wait(30000));
    // QTRY_VERIFY polls, because the bar may be shown only after the signal has reached the spy.
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("PageStoppedText"))->text(),
             QString::fromLatin1(reader_messages::kPageStopped));

    // Clearing the spy drops the first load's entry, so first() below holds the reload's result.
    loaded.clear();
    bar->findChild<QPushButton*>(QStringLiteral("PageStoppedReload"))->click();
    // The bar hides on the click itself, before the reload has finished.
    QVERIFY(!bar->isVisible());
    QVERIFY(loaded.wait(30000));
    QVERIFY(loaded.first().first().toBool());
    QCOMPARE(window.Page().title(), QStringLiteral("Start"));
    // A different renderer pid shows that a new process drew the reloaded page.
    QVERIFY(window.Page().renderProcessPid() != renderer);
}

int main(int argc, char** argv) {
    // The scheme is registered before QApplication is created, as the web engine requires for
    // custom schemes.
    RegisterEngineScheme();
    QApplication app(argc, argv);
    RendererRecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "renderer_recovery_test.moc"
