// Closing the reader as a user does, from outside its process: the exit password typed into the
// real prompt, Esc, the reading position kept from one start to the next, and a page that raises
// one box after another.
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

QString Settings(const QString& title, const QString& more) {
    return "TITLE=" + title + "\r\nVERSION=1\r\nINTERFACESIZE=640x480\r\nINTERFACEBORDER=2\r\n" +
           "INTERFACEBUTTONS=true|true|true\r\n" + more;
}

// The title bar's close button: the right-most button, inside the border and the bar's margin.
void ClickCloseButton(const QString& window) {
    const int width = RunTool("xdotool", {"getwindowgeometry", "--shell", window})
                          .section(QStringLiteral("WIDTH="), 1)
                          .section(u'\n', 0, 0)
                          .toInt();
    RunTool("xdotool",
            {"mousemove", "--window", window, QString::number(width - 20), "16", "click", "1"});
}

// A page that goes on to index.htm when it sees Esc.
const char* const kEscapePage =
    "<html><head><title>Keys</title></head><body>keys\n"
    "<script>addEventListener('keydown', (event) => {\n"
    "  if (event.key === 'Escape') location.href = 'index.htm';\n"
    "});</script></body></html>\n";

// Raises alert boxes without end once loaded, or count of them and then goes on to done.htm.
std::string AlertPage(int count) {
    return "<html><head><title>Boxes</title></head><body>boxes<script>\n"
           "onload = () => setTimeout(() => {\n"
           "  for (let n = 0; n !== " +
           std::to_string(count) +
           "; ++n) alert('Box ' + n);\n"
           "  location.href = 'done.htm';\n"
           "}, 300);</script></body></html>\n";
}

const std::pair<std::string, std::string> kDonePage = {
    "done.htm", "<html><head><title>Done</title></head><body>done</body></html>"};

// The page's box once it is on the screen: a window of the reader's besides its main window.
QString WaitBox(const ReaderProcess& reader, const QString& mainWindow) {
    QString box;
    WaitUntil([&] {
        for (const QString& window : VisibleWindowsOf(reader.Pid())) {
            if (window != mainWindow) box = window;
        }
        return !box.isEmpty();
    });
    return box;
}

}  // namespace

class ClosingTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void theExitPasswordDecides();
    void escClosesTheReaderOnlyWhileItIsActive();
    void theReadingPositionSurvivesANewStart();
    void boxesWithoutEndHoldNeitherTheWindowNorThePassword();
    void fromTheSecondBoxThePageCanBeStopped();

  private:
    QString Publish(const QString& name, const QString& settings,
                    std::vector<std::pair<std::string, std::string>> more = {});

    QTemporaryDir dir_;
    QString registry_;
};

void ClosingTest::initTestCase() {
    QVERIFY(dir_.isValid());
    registry_ = dir_.filePath(QStringLiteral("registry.db"));
}

QString ClosingTest::Publish(const QString& name, const QString& settings,
                             std::vector<std::pair<std::string, std::string>> more) {
    const QString publication = dir_.filePath(name);
    std::vector<std::pair<std::string, std::string>> files = SiteFiles();
    files.insert(files.end(), more.begin(), more.end());
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    settings.toStdString() + kHiddenToolbar, files);
    return publication;
}

// A wrong password typed and confirmed with Enter keeps the window; the right one in other
// letter case, followed by Cancel, closes it. Alt+F4 and the close button both ask.
void ClosingTest::theExitPasswordDecides() {
    ReaderProcess reader(Publish("locked", Settings("Locked",
                                                    "STARTPAGE=index.htm\r\n"
                                                    "ONCLOSEPASSWORDSHOW=true\r\n"
                                                    "ONCLOSEPASSWORD=Secret\r\n")),
                         registry_);
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Locked 1");
    QVERIFY(!window.isEmpty());
    QVERIFY(reader.WaitLoad("ok\tFolivra:index.htm\tStart"));

    Focus(window);
    Key("alt+F4");
    QString prompt = reader.WaitWindow("Exit password");
    QVERIFY2(!prompt.isEmpty(), "Alt+F4 opened no prompt");
    Focus(prompt);
    Type("Secrets");
    Key("Return");
    QVERIFY(WaitUntil([] { return VisibleWindow("Exit password").isEmpty(); }));
    QVERIFY(reader.Running());

    ClickCloseButton(window);
    prompt = reader.WaitWindow("Exit password");
    QVERIFY2(!prompt.isEmpty(), "the close button opened no new prompt");
    Focus(prompt);
    Type("sECRET");
    Key("Tab");  // from the field to Cancel
    Key("space");
    QVERIFY(reader.EndsWell());
}

void ClosingTest::escClosesTheReaderOnlyWhileItIsActive() {
    ReaderProcess escape(Publish("esc-on", Settings("Esc on",
                                                    "STARTPAGE=index.htm\r\n"
                                                    "ONCLOSEESC=true\r\n")),
                         registry_);
    ReaderProcess other(Publish("esc-off", Settings("Esc off", "STARTPAGE=keys.htm\r\n"),
                                {{"keys.htm", kEscapePage}}),
                        registry_);
    QVERIFY(escape.Started());
    QVERIFY(other.Started());
    const QString escapeWindow = escape.WaitWindow("Esc on 1");
    const QString otherWindow = other.WaitWindow("Esc off 1");
    QVERIFY(!escapeWindow.isEmpty());
    QVERIFY(!otherWindow.isEmpty());
    QVERIFY(escape.WaitLoad("ok\tFolivra:index.htm\tStart"));
    QVERIFY(other.WaitLoad("ok\tFolivra:keys.htm\tKeys"));

    // Esc belongs to the window that has the focus: nothing on the desktop is grabbed. The other
    // page seeing the key proves it: a grabbed key goes to the grabbing program instead.
    Focus(otherWindow);
    Key("Escape");
    QVERIFY2(other.WaitLoad("ok\tFolivra:index.htm\tStart"), "the other page saw no Esc");
    QVERIFY(escape.Running());
    QVERIFY(other.Running());

    Focus(escapeWindow);
    Key("Escape");
    QVERIFY(escape.EndsWell());
    QVERIFY(other.Running());
}

// The walk page leads on to pages/Café.htm by itself; closed there, the publication opens there
// next time, while a second publication keeps its own position.
void ClosingTest::theReadingPositionSurvivesANewStart() {
    const QString walk = Publish("walk", Settings("Walk",
                                                  "STARTPAGE=walk.htm\r\n"
                                                  "ONSTARTLASTPAGE=true\r\n"));
    const QString other = Publish("other", Settings("Other",
                                                    "STARTPAGE=index.htm\r\n"
                                                    "ONSTARTLASTPAGE=true\r\n"));
    {
        ReaderProcess reader(walk, registry_);
        QVERIFY(reader.Started());
        const QString window = reader.WaitWindow("Walk 1");
        QVERIFY(!window.isEmpty());
        QVERIFY2(reader.WaitLoad("ok\tFolivra:pages/Caf\u00e9.htm\tCaf\u00e9"),
                 qPrintable(reader.Loads().join(u'\n')));
        Focus(window);
        Key("alt+F4");
        QVERIFY(reader.EndsWell());
    }
    {
        ReaderProcess reader(walk, registry_);
        QVERIFY(reader.Started());
        QVERIFY(WaitUntil([&] { return !reader.Loads().isEmpty(); }));
        const QStringList first = reader.Loads().first().split(u'\t');
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[0], QStringLiteral("ok"));
        QCOMPARE(first[1].toLower(), QStringLiteral("folivra:pages/caf\u00e9.htm"));
        QCOMPARE(first[2], QStringLiteral("Caf\u00e9"));
    }
    {
        ReaderProcess reader(other, registry_);
        QVERIFY(reader.Started());
        QVERIFY(WaitUntil([&] { return !reader.Loads().isEmpty(); }));
        QCOMPARE(reader.Loads().first(), QStringLiteral("ok\tFolivra:index.htm\tStart"));
    }
}

// Without Esc, a page raising alerts forever: the close button still closes the window, and with
// an exit password Alt+F4 asks for it and the right one closes.
void ClosingTest::boxesWithoutEndHoldNeitherTheWindowNorThePassword() {
    {
        ReaderProcess reader(Publish("boxes", Settings("Boxes", "STARTPAGE=boxes.htm\r\n"),
                                     {{"boxes.htm", AlertPage(-1)}}),
                             registry_);
        QVERIFY(reader.Started());
        const QString window = reader.WaitWindow("Boxes 1");
        QVERIFY(!window.isEmpty());
        QVERIFY(!WaitBox(reader, window).isEmpty());
        ClickCloseButton(window);
        QVERIFY(reader.EndsWell());
    }
    ReaderProcess reader(Publish("locked-boxes",
                                 Settings("Locked boxes",
                                          "STARTPAGE=boxes.htm\r\n"
                                          "ONCLOSEPASSWORDSHOW=true\r\n"
                                          "ONCLOSEPASSWORD=Secret\r\n"),
                                 {{"boxes.htm", AlertPage(-1)}}),
                         registry_);
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Locked boxes 1");
    QVERIFY(!window.isEmpty());
    QVERIFY(!WaitBox(reader, window).isEmpty());
    Focus(window);
    Key("alt+F4");
    const QString prompt = reader.WaitWindow("Exit password");
    QVERIFY2(!prompt.isEmpty(), "Alt+F4 opened no prompt");
    Focus(prompt);
    Type("secret");
    Key("Return");
    QVERIFY(reader.EndsWell());
}

// The first box has only its button; the second offers to stop the page's boxes, and once that
// is chosen the page runs on without another.
void ClosingTest::fromTheSecondBoxThePageCanBeStopped() {
    ReaderProcess reader(Publish("stopped", Settings("Stopped", "STARTPAGE=boxes.htm\r\n"),
                                 {{"boxes.htm", AlertPage(50)}, kDonePage}),
                         registry_);
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Stopped 1");
    QVERIFY(!window.isEmpty());
    QString box = WaitBox(reader, window);
    QVERIFY(!box.isEmpty());
    QCOMPARE(box, VisibleWindow("The page says"));
    Focus(box);
    Key("Return");
    QVERIFY(WaitUntil([&] {
        const QString next = WaitBox(reader, window);
        return next != box;
    }));
    box = WaitBox(reader, window);
    Focus(box);
    Key("space");  // the choice to stop has the focus
    Key("Return");
    QVERIFY2(reader.WaitLoad("ok\tFolivra:done.htm\tDone"), qPrintable(reader.Loads().join(u' ')));
    QCOMPARE(VisibleWindowsOf(reader.Pid()), QStringList{window});
}

QTEST_GUILESS_MAIN(ClosingTest)
#include "closing_test.moc"
