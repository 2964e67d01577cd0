// The protection options as a user meets them, from outside the reader's process: no context menu
// from the right button, and no text selected or copied, on every kind of page.
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

// Points of the window, whatever the frame and toolbar above the page: the upper half of every
// page is text, the lower part a link to the next page.
const QStringList kOnText = {"300", "170"};
const QStringList kOnLink = {"300", "440"};
const QString kSentinel = QStringLiteral("nothing copied");

std::string Page(const std::string& title, const std::string& next, const std::string& head,
                 const std::string& body) {
    return "<html><head><meta charset=\"windows-1252\"><title>" + title + "</title>\n" +
           "<style>body { margin: 0; font-size: 32px; }\n"
           "#text, iframe { position: fixed; left: 0; top: 0; width: 100%; height: 50%;"
           " border: 0; margin: 0; }\n"
           "#go { position: fixed; left: 0; top: 60%; width: 100%; height: 40%;"
           " background: #00a000; }</style>\n" +
           head + "</head><body>" + body + "<a id=\"go\" href=\"" + next +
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
        {"inner.htm", "<html><body style=\"margin:0;font-size:32px\">" +
                          Text("Words inside a frame") + "</body></html>\n"},
    };
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

// Selects with Ctrl+A and then with a mouse drag over the text, copying after each.
void SelectAndCopy(const QString& window, bool byDrag) {
    QGuiApplication::clipboard()->setText(kSentinel);
    RunTool("xdotool",
            QStringList{"mousemove", "--window", window} + kOnText + QStringList{"click", "1"});
    // The engine must have taken the click's release before the keys or the next drag: a release
    // it sees late turns the next pointer move over selected text into a drag-and-drop, whose
    // loop then holds every key.
    QTest::qWait(300);
    if (byDrag) {
        RunTool("xdotool", {"mousemove", "--window", window, "20", "130", "mousedown", "1",
                            "mousemove", "--window", window, "400", "150", "mousemove", "--window",
                            window, "620", "200", "mouseup", "1"});
    } else {
        Key("ctrl+a");
    }
    Key("ctrl+c");
}

void RightClick(const QString& window, bool twice) {
    RunTool("xdotool",
            QStringList{"mousemove", "--window", window} + kOnText +
                QStringList{"click", "--repeat", twice ? "2" : "1", "--delay", "80", "3"});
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

    // Tried again until it works: only the protected run's failure to copy is the point.
    for (const bool byDrag : {false, true}) {
        QVERIFY2(WaitUntil([&] {
                     SelectAndCopy(window, byDrag);
                     return QTest::qWaitFor(
                         [] { return Clipboard().contains(QStringLiteral("first page")); }, 2000);
                 }),
                 qPrintable(Clipboard()));
    }
    RightClick(window, false);
    QVERIFY(WaitUntil([&] { return VisibleWindowsOf(reader.Pid()).size() == 2; }));
}

void ProtectionTest::protectedPagesGiveNoMenuAndNoText() {
    ReaderProcess reader(Publish("Guarded", "SECURITYMOUSE=true\r\nSECURITYCUT=True\r\n"),
                         dir_.filePath(QStringLiteral("registry.db")));
    QVERIFY(reader.Started());
    const QString window = reader.WaitWindow("Guarded 1");
    QVERIFY(!window.isEmpty());
    Focus(window);

    const QStringList pages = {"first.htm\tFirst", "later.htm\tLater", "styled.htm\tStyled",
                               "framed.htm\tFramed"};
    for (const QString& page : pages) {
        QVERIFY2(reader.WaitLoad("ok\tFolivra:" + page), qPrintable(reader.Loads().join(u'\n')));
        for (const bool byDrag : {false, true}) {
            SelectAndCopy(window, byDrag);
            QTest::qWait(1500);
            QVERIFY2(Clipboard() == kSentinel,
                     qPrintable(page + (byDrag ? " drag: " : " Ctrl+A: ") + Clipboard()));
        }
        for (const bool twice : {false, true}) {
            RightClick(window, twice);
            QTest::qWait(1000);
            QVERIFY2(VisibleWindowsOf(reader.Pid()).size() == 1,
                     qPrintable(page + (twice ? ": a right double-click" : ": a right click") +
                                " opened a window"));
        }
        // The left button still works: it follows the link to the next page.
        RunTool("xdotool",
                QStringList{"mousemove", "--window", window} + kOnLink + QStringList{"click", "1"});
    }
}

QTEST_MAIN(ProtectionTest)
#include "protection_test.moc"
