// The reader driven with the keyboard alone, as its user would without a mouse: F6 and Shift+F6
// between the toolbar and the page, arrows along the toolbar past a hidden button, Enter and
// Space to press, Tab to a link in the page. The outcome is read from the diagnostics caption.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

std::string Page(const char* title, const char* body) {
    return std::string("<html><head><title>") + title + "</title></head><body>" + body +
           "</body></html>";
}

// A frameless window, so the client area starts at the window's corner; button 3 is hidden.
const char* const kSettings =
    "TITLE=Keyboard Test\r\nVERSION=1\r\nSTARTPAGE=one.htm\r\nINTERFACESIZE=800x600\r\n"
    "INTERFACEBORDER=0\r\nTOOLBARVISIBLE=true|true|true\r\nTOOLBARPLACEMENT=0\r\n"
    "TOOLBARSIZE=60x60\r\nTOOLBARCOLORBACK=clBtnFace\r\nTOOLBARCOLORTEXT=clBlack\r\n"
    "BANNERSCOLOR=clBtnFace\r\n"
    "BUTTON1=true|12|0|Previous\r\nBUTTON2=true|14|1|Next\r\nBUTTON3=false|9|2|Hidden\r\n"
    "BUTTON4=true|9|2|Start\r\nBUTTON5=false|-1|0|\r\nBUTTON6=false|-1|0|\r\n"
    "BUTTON7=false|-1|0|\r\nBUTTON8=false|-1|0|\r\nBUTTON9=false|-1|0|\r\n"
    "BUTTON10=false|-1|0|\r\nBUTTON11=false|-1|0|\r\nBUTTON12=false|-1|0|\r\n"
    "##### PAGES #####\r\none.htm|0|\r\npages/two.htm|1|\r\nthree.htm|2|\r\n##### END #####\r\n";

// The first page shows where the keyboard's focus is: green once the page has it, magenta once
// its link has it.
constexpr unsigned kPageFocused = 0x00C000;
constexpr unsigned kLinkFocused = 0xC000C0;
const char* const kFirstBody =
    "<p>first</p><p><a href='three.htm'>Three</a></p><script>"
    "addEventListener('focus', () => { document.body.style.background = '#00c000'; });"
    "document.addEventListener('focusin', (e) => {"
    "  if (e.target.tagName === 'A') document.body.style.background = '#c000c0'; });"
    "</script>";

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void toolbarAndPageWithoutAMouse();

  private:
    // Sends the keys one after the other and waits for the caption to name the page.
    void Keys(const QStringList& keys, const QString& caption);
    // Sends the key and waits until the page shows the colour over most of its width.
    void KeyShowing(const QString& key, unsigned colour);
    QImage Screenshot();

    QTemporaryDir dir_;
    QString window_;
};

void KeyboardTest::Keys(const QStringList& keys, const QString& caption) {
    Focus(window_);
    for (const QString& key : keys) Key(key);
    const QString segment = caption + " - PaginaTemporal:";
    QString shown;
    QVERIFY2(WaitUntil([&] {
                 shown = RunTool("xdotool", {"getwindowname", window_});
                 return shown.endsWith(segment);
             }),
             qPrintable(keys.join(' ') + ": " + shown));
}

void KeyboardTest::KeyShowing(const QString& key, unsigned colour) {
    Focus(window_);
    Key(key);
    const bool shown = WaitUntil([&] {
        const QImage image = Screenshot();
        return CountPixels(image, colour, QRect(0, 300, image.width(), 20)) > 5000;
    });
    if (!shown) {  // kept for a person to look at
        QFile::remove(QStringLiteral("keyboard-failure.png"));
        QFile::copy(dir_.filePath(QStringLiteral("shot.png")),
                    QStringLiteral("keyboard-failure.png"));
    }
    QVERIFY2(shown, qPrintable(key + " (keyboard-failure.png)"));
}

QImage KeyboardTest::Screenshot() {
    const QString shot = dir_.filePath(QStringLiteral("shot.png"));
    RunTool("import", {"-window", window_, shot});
    return QImage(shot);
}

void KeyboardTest::toolbarAndPageWithoutAMouse() {
    QVERIFY(dir_.isValid());
    const QString publication = dir_.filePath(QStringLiteral("keyboard-test"));
    PackPublication(publication.toStdString(), FOLIVRA_READER, kSettings,
                    {{"one.htm", Page("One", kFirstBody)},
                     {"pages/two.htm", Page("Two", "<p>two</p>")},
                     {"three.htm", Page("Three", "<p>three</p>")}});
    ReaderProcess reader(publication, dir_.filePath(QStringLiteral("registry.db")), {"DEBUGMODE"});
    QVERIFY(reader.Started());
    QVERIFY(WaitUntil([&] {
        window_ = RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Keyboard Test 1( |$)"})
                      .section(u'\n', 0, 0);
        return !window_.isEmpty();
    }));
    const QString first = QStringLiteral("PaginaActual: 0 - PaginaWeb: one.htm");
    STEP(Keys({}, first));

    // From the page, F6 passes the hidden find bar and reaches the toolbar's first button.
    STEP(Keys({"F6", "Right", "Return"},
              QStringLiteral("PaginaActual: 1 - PaginaWeb: pages/two.htm")));
    // The focus is drawn where it is: a ring along button 2's top edge (left 65, top 5).
    const auto ringShown = [&] {
        const QImage image = Screenshot();
        int black = 0;
        for (int x = 70; x < 120; ++x) {
            for (int y = 4; y <= 9; ++y) black += qGray(image.pixel(x, y)) < 40 ? 1 : 0;
        }
        return black >= 45;
    };
    QVERIFY2(WaitUntil(ringShown), "no focus ring around the focused button");
    // The arrow passes the hidden button 3.
    STEP(Keys({"Right", "Return"}, first));
    // Back to the page, and a link there taken with Tab and Enter.
    STEP(KeyShowing("shift+F6", kPageFocused));
    STEP(KeyShowing("Tab", kLinkFocused));
    STEP(Keys({"Return"}, QStringLiteral("PaginaActual: 2 - PaginaWeb: three.htm")));
    // The toolbar again, where its focus was left (Start); Space presses as Enter does.
    STEP(Keys({"F6", "Left", "Left", "space"},
              QStringLiteral("PaginaActual: 1 - PaginaWeb: pages/two.htm")));
}

QTEST_GUILESS_MAIN(KeyboardTest)
#include "keyboard_test.moc"
