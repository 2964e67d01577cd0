// The text size chosen with the toolbar is the publication's own from then on: a restart opens
// with it and the next click goes on from it, while another publication keeps its own size.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

constexpr unsigned kBlockColour = 0xFF8000;

// A frameless window with the text size command on button 1 and close on button 2; the page
// holds a block of 100 x 100 pixels, which the zoom values 1 to 4 show at 90, 100, 120 and 140;
// the browser's own size is 100.
const char* const kSettings =
    "TITLE=Size Test\r\nVERSION=1\r\nSTARTPAGE=one.htm\r\nINTERFACESIZE=600x500\r\n"
    "INTERFACEBORDER=0\r\nTOOLBARVISIBLE=true|true|true\r\nTOOLBARPLACEMENT=0\r\n"
    "TOOLBARSIZE=60x60\r\nTOOLBARCOLORBACK=clBtnFace\r\nTOOLBARCOLORTEXT=clBlack\r\n"
    "BANNERSCOLOR=clBtnFace\r\n"
    "BUTTON1=true|61|5|Size\r\nBUTTON2=true|84|11|Close\r\nBUTTON3=false|-1|0|\r\n"
    "BUTTON4=false|-1|0|\r\nBUTTON5=false|-1|0|\r\nBUTTON6=false|-1|0|\r\n"
    "BUTTON7=false|-1|0|\r\nBUTTON8=false|-1|0|\r\nBUTTON9=false|-1|0|\r\n"
    "BUTTON10=false|-1|0|\r\nBUTTON11=false|-1|0|\r\nBUTTON12=false|-1|0|\r\n"
    "##### PAGES #####\r\none.htm|0|\r\n##### END #####\r\n";

const char* const kPage =
    "<html><head><title>One</title></head><body>"
    "<div style='width:100px;height:100px;background:#ff8000'></div></body></html>";

}  // namespace

class TextSizeTest : public QObject {
    Q_OBJECT
  private slots:
    void sizeSurvivesARestartPerPublication();

  private:
    // Starts the publication and waits until its block has the side given (within 5%).
    void Open(const QString& publication, int side);
    void Click(int button);
    void ExpectBlock(int side);
    void Close();

    QTemporaryDir dir_;
    std::unique_ptr<ReaderProcess> reader_;
    QString window_;
};

void TextSizeTest::Open(const QString& publication, int side) {
    reader_ =
        std::make_unique<ReaderProcess>(publication, dir_.filePath(QStringLiteral("registry.db")));
    QVERIFY(reader_->Started());
    QVERIFY(WaitUntil([&] {
        window_ = RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Size Test 1$"})
                      .section(u'\n', 0, 0);
        return !window_.isEmpty();
    }));
    ExpectBlock(side);
}

void TextSizeTest::Click(int button) {
    RunTool("xdotool", {"mousemove", "--window", window_, QString::number(35 + 60 * (button - 1)),
                        "35", "click", "1"});
}

void TextSizeTest::ExpectBlock(int side) {
    const QString shot = dir_.filePath(QStringLiteral("shot.png"));
    int block = 0;
    QVERIFY2(WaitUntil([&] {
                 RunTool("import", {"-window", window_, shot});
                 const QImage image(shot);
                 block = image.isNull() ? 0 : CountPixels(image, kBlockColour, image.rect());
                 return block > side * side * 90 / 100 && block < side * side * 110 / 100;
             }),
             qPrintable(QStringLiteral("a block of %1 pixels, not %2 x %2").arg(block).arg(side)));
}

void TextSizeTest::Close() {
    Click(2);
    QVERIFY(reader_->EndsWell());
    reader_.reset();
}

void TextSizeTest::sizeSurvivesARestartPerPublication() {
    QVERIFY(dir_.isValid());
    const QString first = dir_.filePath(QStringLiteral("first"));
    const QString second = dir_.filePath(QStringLiteral("second"));
    PackPublication(first.toStdString(), FOLIVRA_READER, kSettings, {{"one.htm", kPage}});
    PackPublication(second.toStdString(), FOLIVRA_READER, kSettings, {{"one.htm", kPage}});

    STEP(Open(first, 100));
    for (const int side : {90, 100, 120}) {
        Click(1);
        STEP(ExpectBlock(side));
    }
    STEP(Close());

    STEP(Open(first, 120));
    Click(1);
    STEP(ExpectBlock(140));  // the cycle goes on from the restored size
    STEP(Close());

    STEP(Open(second, 100));  // its own size: the browser's
    Click(1);
    STEP(ExpectBlock(90));
    STEP(Close());

    STEP(Open(first, 140));
    STEP(Close());
}

QTEST_GUILESS_MAIN(TextSizeTest)
#include "text_size_test.moc"
