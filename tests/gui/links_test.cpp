// Links that leave the publication, as a user clicks them in the real reader: a link to the web,
// a link to mail and the banner go to the desktop's own programs (here a stand-in xdg-open that
// writes down what it was given, which descriptors it holds and its environment) and the
// publication stays on screen; with an exit password they open nothing. Nothing but a click
// opens anything, once a click, and what is opened gets the user's environment and no
// descriptor of the reader's.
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

// Tries every way a page has of leaving for the desktop on its own (a script, a form, a frame, a
// refresh, and one after another), then goes on to clicks.htm.
const char* const kUnclickedPage =
    "<html><head><title>Unclicked</title>"
    "<meta http-equiv=\"refresh\" content=\"0; url=https://example.com/refresh\"></head><body>"
    "<form id=\"f\" method=\"post\" action=\"https://example.com/form\">"
    "<input name=\"a\" value=\"b\"></form>"
    "<iframe srcdoc=\"<script>top.location = 'https://example.com/frame';</script>\"></iframe>"
    "<script>\n"
    "location.href = 'https://example.com/script';\n"
    "setTimeout(() => document.getElementById('f').submit(), 300);\n"
    "let n = 0;\n"
    "const loop = setInterval(() => { location.href = 'mailto:x' + n + '@example.com';"
    " if (++n === 20) clearInterval(loop); }, 50);\n"
    "setTimeout(() => { location.href = 'clicks.htm'; }, 3000);\n"
    "</script></body></html>\n";

// A web link in the top band; in the middle band a script that, once clicked, tries ten times to
// open the web, then goes on to done.htm.
const char* const kClicksPage =
    "<html><head><title>Clicks</title><style>body { margin: 0; } .band { position: fixed;"
    " left: 0; width: 100%; height: 30%; display: block; background: #00a000; }</style>"
    "</head><body><a class=\"band\" style=\"top: 0\" href=\"https://example.com/link\">web</a>"
    "<div class=\"band\" style=\"top: 33%\" id=\"again\">again</div><script>\n"
    "document.getElementById('again').onclick = () => {\n"
    "  let n = 0;\n"
    "  const loop = setInterval(() => {\n"
    "    location.href = 'https://example.com/again' + n;\n"
    "    if (++n === 10) { clearInterval(loop); setTimeout(() => location.href = 'done.htm', 300); "
    "}\n"
    "  }, 100);\n"
    "};</script></body></html>\n";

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
    void onlyAClickOpensAndOnlyOnce();
    void whatOpensGetsTheUsersOwnEnvironmentAndNoDescriptors();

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
    // ls holds the folder it lists open as the lowest free descriptor: 0, 1, 2 and 3 alone when
    // nothing else came with the program.
    opener.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir_.filePath("opened") +
                  "'\nls /proc/self/fd | tr '\\n' ' ' > '" + dir_.filePath("descriptors") +
                  "'\nenv > '" + dir_.filePath("environment") + "'\n")
                     .toUtf8());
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

// A page acting on its own opens nothing and stays on screen; a click opens one address, however
// often the page then asks.
void LinksTest::onlyAClickOpensAndOnlyOnce() {
    QFile::remove(dir_.filePath("opened"));
    const QString publication = dir_.filePath("Unclicked");
    std::vector<std::pair<std::string, std::string>> files = SiteFiles();
    files.emplace_back("unclicked.htm", kUnclickedPage);
    files.emplace_back("clicks.htm", kClicksPage);
    files.emplace_back("done.htm", "<html><head><title>Done</title></head><body></body></html>");
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    "TITLE=Unclicked\r\nVERSION=1\r\nSTARTPAGE=unclicked.htm\r\n"
                    "INTERFACESIZE=640x560\r\nINTERFACEBORDER=2\r\n" +
                        std::string(kHiddenToolbar),
                    std::move(files));
    ReaderProcess reader(publication, dir_.filePath("registry.db"), {}, Desktop());
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Unclicked 1");
    QVERIFY(!window.isEmpty());
    // The refresh did not take the page away: its script went on to the next page.
    QVERIFY(reader.WaitLoad("ok\tFolivra:clicks.htm\tClicks"));
    QCOMPARE(Opened(), QStringList());

    // The band is the top 30 % of the page, below no banner.
    Click(window, {"300", "60"});
    QVERIFY2(WaitUntil([&] { return Opened().size() == 1; }), qPrintable(Opened().join(u' ')));
    Click(window, {"300", "250"});
    QVERIFY(reader.WaitLoad("ok\tFolivra:done.htm\tDone"));
    QVERIFY2(WaitUntil([&] { return Opened().size() == 2; }), qPrintable(Opened().join(u' ')));
    QTest::qWait(500);  // a launch still on its way would show now
    QCOMPARE(Opened(), (QStringList{"https://example.com/link", "https://example.com/again0"}));
    for (const QString& load : reader.Loads()) {
        QVERIFY2(load.startsWith(QLatin1String("ok\t")) ||
                     load.endsWith(QLatin1String("\tFolivra:unclicked.htm\tUnclicked")) ||
                     load.endsWith(QLatin1String("\tFolivra:clicks.htm\tClicks")),
                 qPrintable(load));
    }
}

// A portable publication's runtime sets LD_LIBRARY_PATH (the front program keeps the user's
// value: here there was none), the reader sets variables of the web engine; the desktop's
// program gets the environment the user started the publication with, and only the standard
// three descriptors.
void LinksTest::whatOpensGetsTheUsersOwnEnvironmentAndNoDescriptors() {
    QFile::remove(dir_.filePath("opened"));
    QProcessEnvironment environment = Desktop();
    environment.insert("LD_LIBRARY_PATH", "/runtime/lib");
    environment.insert("FOLIVRA_USER_CHANGED", "LD_LIBRARY_PATH");
    environment.insert("FOLIVRA_TEST_OWN", "kept");
    environment.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    ReaderProcess reader(Publish("Environment", ""), dir_.filePath("registry.db"), {}, environment);
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Environment 1");
    QVERIFY(!window.isEmpty());
    QVERIFY(reader.WaitLoad("ok\tFolivra:first.htm\tFirst"));
    Click(window, kOnWeb);
    QVERIFY(WaitUntil([&] { return QFile::exists(dir_.filePath("environment")); }));
    QTest::qWait(500);  // the stand-in writes its environment last

    QFile descriptors(dir_.filePath("descriptors"));
    QVERIFY(descriptors.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(descriptors.readAll()).trimmed(), QStringLiteral("0 1 2 3"));
    QFile file(dir_.filePath("environment"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QVERIFY(lines.contains("FOLIVRA_TEST_OWN=kept"));
    QVERIFY(lines.contains("QTWEBENGINE_DISABLE_SANDBOX=1"));  // the user's own
    for (const QString& line : lines) {
        QVERIFY2(!line.startsWith(QLatin1String("LD_LIBRARY_PATH=")) &&
                     !line.startsWith(QLatin1String("QTWEBENGINE_CHROMIUM_FLAGS=")) &&
                     !line.startsWith(QLatin1String("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY=")) &&
                     !line.startsWith(QLatin1String("FOLIVRA_USER_")) &&
                     !line.startsWith(QLatin1String("FOLIVRA_PUBLICATION")),
                 qPrintable(line));
    }
}

QTEST_MAIN(LinksTest)
#include "links_test.moc"
