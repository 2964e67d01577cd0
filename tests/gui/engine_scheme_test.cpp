// The content scheme in the real web engine: a packed site served through the adapter, with
// style sheets, scripts and pictures from folders whose names have blanks, relative links up and
// down, an accented page name, a missing entry and a container that cannot be read.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "content_scheme.h"
#include "served_publication.h"
#include "test_publication.h"
#include "url_mapping.h"

using namespace folivra;

// Every row loads into one served publication built from the standard site files, with no request
// policy installed.
class EngineSchemeTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageSeesItsFiles_data();
    void pageSeesItsFiles();
    void unreadableContainerFailsTheLoad();

  private:
    QTemporaryDir dir_;
    std::unique_ptr<testing::ServedPublication> site_;
};

void EngineSchemeTest::initTestCase() {
    site_ = std::make_unique<testing::ServedPublication>(dir_.filePath("site").toStdString(),
                                                         testing::SiteFiles());
}

// After Close, the profile must no longer have a handler for the content scheme.
void EngineSchemeTest::cleanupTestCase() {
    site_->Close();
    QVERIFY(site_->Profile().urlSchemeHandler(kEngineScheme) == nullptr);
}

void EngineSchemeTest::pageSeesItsFiles_data() {
    QTest::addColumn<QByteArray>("url");  // 8-bit, as the core asks for it
    QTest::addColumn<QString>("script");  // waited for until it gives the expected value
    QTest::addColumn<QString>("expected");
    QTest::newRow("style sheet from a folder, blank in its name")
        << QByteArray("Folivra:index.htm") << "getComputedStyle(document.body).backgroundColor"
        << "rgb(51, 102, 204)";
    QTest::newRow("script from a folder, blank in its name")
        << QByteArray("Folivra:index.htm") << "document.documentElement.dataset.script"
        << "ran";
    QTest::newRow("picture from a folder")
        << QByteArray("Folivra:index.htm") << "String(document.getElementById('pic').naturalWidth)"
        << "8";
    QTest::newRow("page with a blank, picture up one folder")
        << QByteArray("Folivra:pages/a b.htm")
        << "String(document.getElementById('pic').naturalWidth)"
        << "8";
    // The href resolves beside the page: the scheme is in lower case, a slash follows it, and é is
    // percent-encoded as its UTF-8 bytes C3 A9.
    QTest::newRow("link to an accented name resolves beside the page")
        << QByteArray("Folivra:pages/a b.htm") << "document.getElementById('next').href"
        << "folivra:/pages/Caf%C3%A9.htm";
    // The address is passed as 8-bit bytes with é as the single Latin-1 byte E9, and the page must
    // still be found.
    QTest::newRow("accented page") << QByteArray("Folivra:pages/Caf\xE9.htm") << "document.title"
                                   << "Café";
    // Upper case and a backslash separator must map to the same entry as the row above.
    QTest::newRow("capitals and backslash as the core may write them")
        << QByteArray("FOLIVRA:PAGES\\Caf\xE9.HTM") << "document.title"
        << "Café";
    // Each missing entry still loads, since Load must succeed in pageSeesItsFiles, and it yields
    // an empty document.
    QTest::newRow("missing entry: an empty page")
        << QByteArray("Folivra:nothing.htm") << "String(document.documentElement.outerHTML)"
        << "<html><head></head><body></body></html>";
    QTest::newRow("missing entry of an unknown type: an empty page")
        << QByteArray("Folivra:nothing.bin") << "String(document.documentElement.outerHTML)"
        << "<html><head></head><body></body></html>";
    QTest::newRow("the scheme alone: an empty page")
        << QByteArray("Folivra:") << "String(document.documentElement.outerHTML)"
        << "<html><head></head><body></body></html>";
}

// Load must report success; the script is then polled for up to 10 seconds until it gives the
// expected value.
void EngineSchemeTest::pageSeesItsFiles() {
    QFETCH(QByteArray, url);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QVERIFY(site_->Load(url.toStdString()));
    QTRY_COMPARE_WITH_TIMEOUT(site_->Evaluate(script).toString(), expected, 10000);
}

// Pointing ExePath at a missing file makes the load fail. Restoring the path makes it succeed
// again, which shows the failure came from the container and leaves site_ usable for
// cleanupTestCase.
void EngineSchemeTest::unreadableContainerFailsTheLoad() {
    site_->Content().ExePath = dir_.filePath("no such file").toStdString();
    QVERIFY(!site_->Load("Folivra:index.htm"));
    site_->Content().ExePath = dir_.filePath("site").toStdString();
    QVERIFY(site_->Load("Folivra:index.htm"));
}

// As in the other engine tests, the scheme is registered before the QApplication exists.
int main(int argc, char** argv) {
    RegisterEngineScheme();
    QApplication app(argc, argv);
    EngineSchemeTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "engine_scheme_test.moc"
