// Links that leave the publication, as a user clicks them in the real reader: a link to the web,
// a link to mail and the banner go to the desktop's own programs (here a stand-in xdg-open that
// writes down what it was given) and the publication stays on screen; with an exit password they
// open nothing.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

// Three bands across the page, top to bottom: a web link, a mail link, a page of the publication.
std::string Page(const std::string& title) {
    return "<html><head><title>" + title +
           "</title><style>body { margin: 0; } a { position: fixed; left: 0; width: 100%;"
           " height: 30%; display: block; background: #00a000; }</style></head><body>"
           "<a style=\"top: 0\" href=\"https://example.com/Web Page.htm\">web</a>"
           "<a style=\"top: 33%\" href=\"mailto:ann@example.com\">mail</a>"
           "<a style=\"top: 66%\" href=\"next.htm\">next</a></body></html>\n";
}

// Points of the window below the banner strip: the page starts 70 pixels further down.
const QStringList kOnWeb = {"300", "170"};
const QStringList kOnMail = {"300", "290"};
const QStringList kOnNext = {"300", "420"};
const QStringList kOnBanner = {"300", "60"};

void Click(const QString& window, const QStringList& at) {
    RunTool("xdotool",
            QStringList{"mousemove", "--window", window} + at + QStringList{"click", "1"});
}

// Only the two pages were ever on screen (a refused navigation ends as a failed load of the page
// that stays).
void ExpectOnlyThePublication(const QStringList& loads) {
    for (const QString& load : loads) {
        QVERIFY2(load.endsWith(QLatin1String("\tFolivra:first.htm\tFirst")) ||
                     load == QLatin1String("ok\tFolivra:next.htm\tNext"),
                 qPrintable(load));
    }
}

}  // namespace

class LinksTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void linksOpenOnTheDesktopAndThePublicationStays();
    void withAnExitPasswordNothingOpens();

  private:
    QString Publish(const QString& name, const QString& options);
    QStringList Opened() const;
    QProcessEnvironment Desktop() const;

    QTemporaryDir dir_;
};

void LinksTest::initTestCase() {
    QVERIFY(dir_.isValid());
    QFile opener(dir_.filePath("bin/xdg-open"));
    QVERIFY(QDir(dir_.path()).mkdir("bin"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(
        ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir_.filePath("opened") + "'\n").toUtf8());
    opener.close();
    QVERIFY(opener.setPermissions(opener.permissions() | QFile::ExeOwner));
}

QProcessEnvironment LinksTest::Desktop() const {
    QProcessEnvironment environment;
    environment.insert("PATH", dir_.filePath("bin") + u':' + qEnvironmentVariable("PATH"));
    return environment;
}

QStringList LinksTest::Opened() const {
    QFile file(dir_.filePath("opened"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString LinksTest::Publish(const QString& name, const QString& options) {
    const QString publication = dir_.filePath(name);
    const QString settings =
        "TITLE=" + name +
        "\r\nVERSION=1\r\nSTARTPAGE=first.htm\r\nINTERFACESIZE=640x560\r\nINTERFACEBORDER=2\r\n"
        "BANNERSVISIBLE=true\r\nBANNERSSELECTED=img/Red Dot.png\r\n"
        "BANNERSLINK=http://example.com/offer\r\n" +
        options;
    std::vector<std::pair<std::string, std::string>> files = SiteFiles();
    files.emplace_back("first.htm", Page("First"));
    files.emplace_back("next.htm", Page("Next"));
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    settings.toStdString() + kHiddenToolbar, std::move(files));
    return publication;
}

void LinksTest::linksOpenOnTheDesktopAndThePublicationStays() {
    ReaderProcess reader(Publish("Open", ""), dir_.filePath("registry.db"), {}, Desktop());
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Open 1");
    QVERIFY(!window.isEmpty());
    QVERIFY(reader.WaitLoad("ok\tFolivra:first.htm\tFirst"));

    Click(window, kOnWeb);
    QVERIFY2(WaitUntil([&] { return Opened().size() == 1; }), qPrintable(Opened().join(u' ')));
    Click(window, kOnMail);
    QVERIFY2(WaitUntil([&] { return Opened().size() == 2; }), qPrintable(Opened().join(u' ')));
    Click(window, kOnBanner);
    QVERIFY2(WaitUntil([&] { return Opened().size() == 3; }), qPrintable(Opened().join(u' ')));
    QCOMPARE(Opened(), (QStringList{"https://example.com/Web%20Page.htm", "mailto:ann@example.com",
                                    "http://example.com/offer"}));
    // The publication stayed: the next link still works from the same page.
    Click(window, kOnNext);
    QVERIFY(reader.WaitLoad("ok\tFolivra:next.htm\tNext"));
    ExpectOnlyThePublication(reader.Loads());
}

void LinksTest::withAnExitPasswordNothingOpens() {
    QFile::remove(dir_.filePath("opened"));
    ReaderProcess reader(Publish("Kiosk", "ONCLOSEPASSWORDSHOW=true\r\nONCLOSEPASSWORD=x\r\n"),
                         dir_.filePath("registry.db"), {}, Desktop());
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Kiosk 1");
    QVERIFY(!window.isEmpty());
    QVERIFY(reader.WaitLoad("ok\tFolivra:first.htm\tFirst"));
    Click(window, kOnWeb);
    Click(window, kOnMail);
    Click(window, kOnBanner);
    // Clicks are taken in order: once the next page has loaded, the three before were handled.
    Click(window, kOnNext);
    QVERIFY(reader.WaitLoad("ok\tFolivra:next.htm\tNext"));
    QCOMPARE(Opened(), QStringList());
    ExpectOnlyThePublication(reader.Loads());
}

QTEST_MAIN(LinksTest)
#include "links_test.moc"
