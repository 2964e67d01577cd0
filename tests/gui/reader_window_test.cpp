// The reader as a user starts it: a packed publication run as its own process under the X
// server of the test, looked at from outside with xdotool, xwininfo and import.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

constexpr int kTimeoutMs = 60000;

int Field(const QString& info, const QString& name) {
    for (const QString& line : info.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(name + u':')) return trimmed.mid(name.size() + 1).trimmed().toInt();
    }
    return -1;
}

// A title bar that wears a blue theme: most of its pixels have far more blue than red.
int CountBluish(const QImage& image, QRect area) {
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qBlue(pixel) > 150 && qRed(pixel) < 100;
        }
    return count;
}

const char* const kGreenTheme =
    "/* A publication's own theme */\n"
    "#TemaForm { qproperty-borderWidth: 6; background: #00ff00; }\n"
    "#TitleBar { background: #00ff00; }\n"
    "#TitleCaption { color: black; }\n";

}  // namespace

class ReaderWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void showsThePublication_data();
    void showsThePublication();
    void registrationSwitchEndsAtOnce_data();
    void registrationSwitchEndsAtOnce();
    void diagnosticsCaptionFollowsThePages_data();
    void diagnosticsCaptionFollowsThePages();

  private:
    QTemporaryDir dir_;
};

void ReaderWindowTest::showsThePublication_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("outerSize");
    QTest::addColumn<QStringList>("loads");  // report lines that must appear
    QTest::addColumn<uint>("pageColour");
    QTest::addColumn<bool>("customTheme");
    // The caption of a start message that must show, alone, before the window; "" for none.
    QTest::addColumn<QString>("startMessage");

    QTest::newRow("start page with style sheet, script and picture")
        << "TITLE=Guide Test\r\nVERSION=1.0\r\nSTARTPAGE=index.htm\r\nINTERFACESIZE=800x600\r\n"
           "INTERFACEBORDER=2\r\nINTERFACEBUTTONS=true|true|true\r\n"
        << "Guide Test 1.0" << QSize(800, 600) << QStringList{"ok\tFolivra:index.htm\tStart"}
        << uint(kStartPageColour) << false << QString();
    QTest::newRow("start message before the window, which then shows maximised")
        << "TITLE=Hello\r\nVERSION=3\r\nSTARTPAGE=index.htm\r\nINTERFACESIZE=700x500\r\n"
           "INTERFACEMAXIMIZED=true\r\nINTERFACEBORDER=2\r\nONSTARTMESSAGESHOW=true\r\n"
           "ONSTARTMESSAGE=Welcome|to the guide\r\n"
        << "Hello 3" << QSize(1280, 1024) << QStringList{"ok\tFolivra:index.htm\tStart"}
        << uint(kStartPageColour) << false << "Hello";
    QTest::newRow("links to names with a blank and an accent, publication's own theme")
        << "TITLE=Walk\r\nVERSION=2\r\nSTARTPAGE=walk.htm\r\nINTERFACESIZE=640x480\r\n"
           "INTERFACEBORDER=1\r\nINTERFACEBUTTONS=true|false|true\r\nINTERFACESKIN=true\r\n"
           "INTERFACETHEME=skins\\Test Green.qss\r\n"
        << "Walk 2" << QSize(640, 480)
        << QStringList{"ok\tFolivra:pages/a b.htm\tA B", "ok\tFolivra:pages/Café.htm\tCafé"}
        << uint(kLastPageColour) << true << QString();
}

void ReaderWindowTest::showsThePublication() {
    QFETCH(QString, settings);
    QFETCH(QString, caption);
    QFETCH(QSize, outerSize);
    QFETCH(QStringList, loads);
    QFETCH(uint, pageColour);
    QFETCH(bool, customTheme);
    QFETCH(QString, startMessage);
    QVERIFY(dir_.isValid());

    const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(10).replace(u' ', u'_');
    const QString publication = dir_.filePath(tag + QStringLiteral("-guide"));
    auto files = SiteFiles();
    files.emplace_back("Test Green.qss", kGreenTheme);
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    settings.toStdString() + kHiddenToolbar, files);

    ReaderProcess reader(publication, dir_.filePath(QStringLiteral("registry.db")));
    QVERIFY(reader.Started());

    // The window on the screen with that caption, found afresh each time (the window system may
    // replace a window while a program sets it up). Each wait stops at the first success.
    QString window;
    const auto found = [&] {
        window = VisibleWindow(caption);
        return !window.isEmpty();
    };
    if (!startMessage.isEmpty()) {
        QString box;
        QVERIFY(QTest::qWaitFor([&] { return !(box = VisibleWindow(startMessage)).isEmpty(); },
                                kTimeoutMs));
        QVERIFY2(!found(), "the window is on the screen before the start message is closed");
        RunTool("xdotool", {"key", "--window", box, "Return"});
    }
    QVERIFY2(QTest::qWaitFor(found, kTimeoutMs), qPrintable("no window titled " + caption));
    QSize size;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QString info = RunTool("xwininfo", {"-id", window});
            size = QSize(Field(info, "Width"), Field(info, "Height"));
            return size == outerSize || !found();
        },
        kTimeoutMs));
    QCOMPARE(size, outerSize);

    for (const QString& line : loads) {
        QVERIFY2(reader.WaitLoad(line), qPrintable(reader.Loads().join(u'\n')));
    }

    // What shows: the page's colour over most of the page area, the picture where the style
    // sheet puts it (start page), and the title bar in the theme's colours.
    const QString shot = dir_.filePath(tag + QStringLiteral(".png"));
    QImage image;
    const QRect page(0, outerSize.height() / 2, outerSize.width(), outerSize.height() / 2 - 10);
    const bool picture = pageColour == kStartPageColour;
    const auto painted = [&] {
        return found() && (RunTool("import", {"-window", window, shot}), image.load(shot)) &&
               CountPixels(image, pageColour, page) > page.width() * page.height() / 2 &&
               (!picture || CountPixels(image, kPictureColour, image.rect()) > 100 * 100);
    };
    QVERIFY2(QTest::qWaitFor(painted, kTimeoutMs), qPrintable("page not painted: " + shot));
    const QRect titleBand(0, 0, outerSize.width(), 24);
    if (customTheme) {
        QVERIFY(CountPixels(image, 0x00FF00, titleBand) >
                titleBand.width() * titleBand.height() / 2);
    } else {
        QVERIFY(CountBluish(image, titleBand) > titleBand.width() * titleBand.height() / 2);
    }
}

void ReaderWindowTest::registrationSwitchEndsAtOnce_data() {
    QTest::addColumn<QString>("argument");
    QTest::newRow("/REGSERVER") << "/REGSERVER";
    QTest::newRow("-unregserver") << "-unregserver";
    QTest::newRow("/RegServer") << "/RegServer";
}

// Nothing to register here: the program ends with success before it needs a display or a
// publication (the program file holds none).
void ReaderWindowTest::registrationSwitchEndsAtOnce() {
    QFETCH(QString, argument);
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    reader.setProcessEnvironment(environment);
    reader.start(FOLIVRA_READER, {argument});
    QVERIFY(reader.waitForFinished(kTimeoutMs));
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
}

void ReaderWindowTest::diagnosticsCaptionFollowsThePages_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("caption");
    QTest::newRow("DEBUGMODE") << QStringList{"DEBUGMODE"}
                               << "Nav 1"
                                  " - PaginaActual: 1 - PaginaWeb: a.htm - PaginaTemporal: "
                                  " - PaginaActual: 2 - PaginaWeb: pages/b.htm - PaginaTemporal: "
                                  " - PaginaActual: 3 - PaginaWeb: c.htm - PaginaTemporal: ";
    QTest::newRow("no switch") << QStringList{} << "Nav 1";
    QTest::newRow("switch in lower case") << QStringList{"debugmode"} << "Nav 1";
}

// Each page follows its link once it has loaded: a.htm to a page in a folder, that one to c.htm,
// and c.htm to itself, which the reader refuses. The caption shows one segment per page shown.
void ReaderWindowTest::diagnosticsCaptionFollowsThePages() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, caption);
    const auto page = [](const char* title, const char* link) {
        return std::string("<title>") + title + "</title><a id=next href=\"" + link +
               "\">next</a><script>onload = () => setTimeout(() => "
               "document.getElementById('next').click(), 100)</script>";
    };
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    const QString publication = dir_.filePath(tag + QStringLiteral("-nav"));
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    std::string(kHiddenToolbar) +
                        "TITLE=Nav\r\nVERSION=1\r\nSTARTPAGE=a.htm\r\nINTERFACESIZE=800x600\r\n"
                        "INTERFACEBORDER=2\r\n##### PAGES #####\r\na.htm|1|\r\npages/b.htm|2|\r\n"
                        "c.htm|3|\r\n##### END #####\r\n",
                    {{"a.htm", page("A", "pages/b.htm")},
                     {"pages/b.htm", page("B", "../c.htm")},
                     {"c.htm", page("C", "c.htm")}});

    ReaderProcess reader(publication, dir_.filePath(tag + QStringLiteral("-nav.db")), arguments);
    QVERIFY(reader.Started());

    // Three pages shown, then the refused link, which the engine ends as a failed load.
    const QStringList expected = {"ok\tFolivra:a.htm\tA", "ok\tFolivra:pages/b.htm\tB",
                                  "ok\tFolivra:c.htm\tC", "failed\tFolivra:c.htm\tC"};
    QVERIFY2(QTest::qWaitFor([&] { return reader.Loads().size() >= 4; }, kTimeoutMs),
             qPrintable(reader.Loads().join(u'|')));
    QCOMPARE(reader.Loads(), expected);

    const QString window =
        RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Nav 1"}).section(u'\n', 0, 0);
    QVERIFY(!window.isEmpty());
    QCOMPARE(RunTool("xdotool", {"getwindowname", window}), caption.trimmed());
    // However long the caption grows, the window keeps its size.
    QCOMPARE(Field(RunTool("xwininfo", {"-id", window}), "Width"), 800);
}

QTEST_GUILESS_MAIN(ReaderWindowTest)
#include "reader_window_test.moc"
