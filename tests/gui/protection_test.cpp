// The protection options as a user meets them, from outside the reader's process: no context menu
// from the right button, and no text selected or copied, on every kind of page.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

// Points of the window, whatever the frame and toolbar above the page: the upper half of every
// page is text, the lower part a link to the next page.
const QStringList kOnText = {"300", "170"};
const QStringList kOnLink = {"300", "440"};
const QString kSentinel = QStringLiteral("nothing copied");
constexpr unsigned kClickedColour = 0xFF00FF;

// In every page and frame: the page paints itself kClickedColour once a left click has ended
// (the engine has taken the release), and follows its link on the key "n", so that a load shows
// that every input before the key has arrived.
const char* const kAnswers =
    "<script>\n"
    "addEventListener('mousedown', () => { top.document.body.style.background = ''; }, true);\n"
    "addEventListener('mouseup', (event) => {\n"
    "  if (event.button === 0) top.document.body.style.background = '#ff00ff';\n"
    "}, true);\n"
    "addEventListener('keydown', (event) => {\n"
    "  if (event.key === 'n') top.document.getElementById('go').click();\n"
    "});\n"
    "</script>\n";

std::string Page(const std::string& title, const std::string& next, const std::string& head,
                 const std::string& body) {
    return "<html><head><meta charset=\"windows-1252\"><title>" + title + "</title>\n" +
           "<style>body { margin: 0; font-size: 32px; }\n"
           "#text, iframe { position: fixed; left: 0; top: 0; width: 100%; height: 50%;"
           " border: 0; margin: 0; }\n"
           "#go { position: fixed; left: 0; top: 60%; width: 100%; height: 40%;"
           " background: #00a000; }</style>\n" +
           kAnswers + head + "</head><body>" + body + "<a id=\"go\" href=\"" + next +
           "\">next</a></body></html>\n";
}

std::string Text(const std::string& words, const std::string& style = "") {
    std::string text;
    for (int i = 0; i < 12; ++i) text += words + " ";
    return "<p id=\"text\" style=\"" + style + "\">" + text + "</p>";
}

std::vector<std::pair<std::string, std::string>> ProtectedSite() {
    return {
        {"first.htm", Page("First", "later.htm", "", Text("Words on the first page"))},
        {"later.htm", Page("Later", "styled.htm", "", Text("Words on a later page"))},
        // The page's own style sheet and an inline style both allow selection.
        {"styled.htm",
         Page("Styled", "framed.htm",
              "<style>#text, #text * { -webkit-user-select: text !important;"
              " user-select: text !important; }</style>",
              Text("Words that ask to be selected",
                   "-webkit-user-select: text !important; user-select: text !important"))},
        {"framed.htm",
         Page("Framed", "first.htm", "", "<iframe id=\"frame\" src=\"inner.htm\"></iframe>")},
        {"inner.htm", std::string("<html><head>") + kAnswers +
                          "</head><body style=\"margin:0;font-size:32px\">" +
                          Text("Words inside a frame") + "</body></html>\n"},
    };
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

// True once the page shows that it has taken a left click (the window's picture goes to shot).
bool PageTookTheClick(const QString& window, const QString& shot) {
    return WaitUntil([&] {
        RunTool("import", {"-window", window, shot});
        return CountPixels(QImage(shot), kClickedColour, QRect(0, 0, 4096, 4096)) > 2000;
    });
}

// Selects with Ctrl+A or with a mouse drag over the text, then copies. False when the page did
// not take the first click.
bool SelectAndCopy(const QString& window, bool byDrag, const QString& shot) {
    QGuiApplication::clipboard()->setText(kSentinel);
    RunTool("xdotool",
            QStringList{"mousemove", "--window", window} + kOnText + QStringList{"click", "1"});
    // The engine must have taken the click's release before the keys or the next drag: a release
    // it sees late turns the next pointer move over selected text into a drag-and-drop, whose
    // loop then holds every key.
    if (!PageTookTheClick(window, shot)) return false;
    if (byDrag) {
        RunTool("xdotool", {"mousemove", "--window", window, "20", "130", "mousedown", "1",
                            "mousemove", "--window", window, "400", "150", "mousemove", "--window",
                            window, "620", "200", "mouseup", "1"});
    } else {
        Key("ctrl+a");
    }
    Key("ctrl+c");
    return true;
}

bool RightClick(const QString& window, bool twice) {
    RunTool("xdotool",
            QStringList{"mousemove", "--window", window} + kOnText +
                QStringList{"click", "--repeat", twice ? "2" : "1", "--delay", "80", "3"});
    return true;
}

}  // namespace

class ProtectionTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void withoutProtectionTheMenuOpensAndTextCopies();
    void protectedPagesGiveNoMenuAndNoText();

  private:
    QString Publish(const QString& name, const QString& options);

    QTemporaryDir dir_;
};

void ProtectionTest::initTestCase() {
    QVERIFY(dir_.isValid());
}

QString ProtectionTest::Publish(const QString& name, const QString& options) {
    const QString publication = dir_.filePath(name);
    const QString settings = "TITLE=" + name +
                             "\r\nVERSION=1\r\nSTARTPAGE=first.htm\r\nINTERFACESIZE=640x480\r\n"
                             "INTERFACEBORDER=2\r\n" +
                             options;
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    settings.toStdString() + kHiddenToolbar, ProtectedSite());
    return publication;
}

// The control: the same steps do open the engine's menu and copy text when nothing is protected.
void ProtectionTest::withoutProtectionTheMenuOpensAndTextCopies() {
    ReaderProcess reader(Publish("Open", "SECURITYMOUSE=false\r\n"),
                         dir_.filePath(QStringLiteral("registry.db")));
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Open 1");
    QVERIFY(!window.isEmpty());
    QVERIFY(reader.WaitLoad("ok\tFolivra:first.htm\tFirst"));
    Focus(window);
    const QString shot = dir_.filePath(QStringLiteral("shot.png"));

    // Tried again until it works: only the protected run's failure to copy is the point.
    for (const bool byDrag : {false, true}) {
        QVERIFY2(WaitUntil([&] {
                     if (!SelectAndCopy(window, byDrag, shot)) return false;
                     return QTest::qWaitFor(
                         [] { return Clipboard().contains(QStringLiteral("first page")); }, 2000);
                 }),
                 qPrintable(Clipboard()));
    }
    RightClick(window, false);
    QVERIFY(WaitUntil([&] { return VisibleWindowsOf(reader.Pid()).size() == 2; }));
}

// Every attempt on every page, each on a page of its own: after it, the key "n" takes the page on
// to the next one, and only once that has loaded are the clipboard and the windows looked at.
void ProtectionTest::protectedPagesGiveNoMenuAndNoText() {
    ReaderProcess reader(Publish("Guarded", "SECURITYMOUSE=true\r\nSECURITYCUT=True\r\n"),
                         dir_.filePath(QStringLiteral("registry.db")));
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Guarded 1");
    QVERIFY(!window.isEmpty());
    Focus(window);
    const QString shot = dir_.filePath(QStringLiteral("shot.png"));

    const QStringList pages = {"first.htm\tFirst", "later.htm\tLater", "styled.htm\tStyled",
                               "framed.htm\tFramed"};
    const struct {
        const char* name;
        std::function<bool()> attempt;
    } attempts[] = {
        {"Ctrl+A", [&] { return SelectAndCopy(window, false, shot); }},
        {"a drag", [&] { return SelectAndCopy(window, true, shot); }},
        {"a right click", [&] { return RightClick(window, false); }},
        {"a right double-click", [&] { return RightClick(window, true); }},
    };
    QVERIFY2(reader.WaitLoad("ok\tFolivra:" + pages[0]), qPrintable(reader.Loads().join(u'\n')));
    for (const auto& [name, attempt] : attempts) {
        for (qsizetype page = 0; page < pages.size(); ++page) {
            const QString where = pages[page].section(u'\t', 0, 0) + ", " + name;
            const qsizetype loads = reader.Loads().size();
            QGuiApplication::clipboard()->setText(kSentinel);
            QVERIFY2(attempt(), qPrintable(where + ": the page did not take the click"));
            Key("n");
            QVERIFY2(WaitUntil([&] {
                         return reader.Loads().size() > loads ||
                                VisibleWindowsOf(reader.Pid()).size() > 1;
                     }),
                     qPrintable(where + ": the page did not go on"));
            QVERIFY2(VisibleWindowsOf(reader.Pid()).size() == 1,
                     qPrintable(where + ": a window opened"));
            QVERIFY2(Clipboard() == kSentinel, qPrintable(where + ": copied " + Clipboard()));
            QCOMPARE(reader.Loads().last(), "ok\tFolivra:" + pages[(page + 1) % pages.size()]);
        }
    }
}

QTEST_MAIN(ProtectionTest)
#include "protection_test.moc"
