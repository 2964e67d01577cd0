// The place on the page: a restart returns to the part of a long page the reader was reading,
// also when a picture above it arrives only after the page has loaded, and F5 keeps it too.
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

constexpr int kBands = 16;
constexpr int kBandHeight = 400;
constexpr unsigned kLatePictureColour = 0x202020;

// The band colours: far apart from one another, from the toolbar's grey and from the picture.
unsigned BandColour(int band) {
    return (static_cast<unsigned>(40 + band * 13) << 16) |
           (static_cast<unsigned>(240 - band * 11) << 8) | 0x90u;
}

const char* const kSettings =
    "TITLE=Place Test\r\nVERSION=1\r\nSTARTPAGE=long.htm\r\nONSTARTLASTPAGE=true\r\n"
    "INTERFACESIZE=600x500\r\nINTERFACEBORDER=0\r\nTOOLBARVISIBLE=true|true|true\r\n"
    "TOOLBARPLACEMENT=0\r\nTOOLBARSIZE=60x60\r\nTOOLBARCOLORBACK=clBtnFace\r\n"
    "TOOLBARCOLORTEXT=clBlack\r\nBANNERSCOLOR=clBtnFace\r\n"
    "BUTTON1=true|84|11|Close\r\nBUTTON2=false|-1|0|\r\nBUTTON3=false|-1|0|\r\n"
    "BUTTON4=false|-1|0|\r\nBUTTON5=false|-1|0|\r\nBUTTON6=false|-1|0|\r\n"
    "BUTTON7=false|-1|0|\r\nBUTTON8=false|-1|0|\r\nBUTTON9=false|-1|0|\r\n"
    "BUTTON10=false|-1|0|\r\nBUTTON11=false|-1|0|\r\nBUTTON12=false|-1|0|\r\n"
    "##### PAGES #####\r\nlong.htm|0|\r\n##### END #####\r\n";

// A picture 1200 pixels high is put at the top of the page a second after it has loaded.
std::string LongPage() {
    std::string page =
        "<html><head><title>Long</title><style>body{margin:0} div{height:400px}</style>"
        "<script>addEventListener('load', () => setTimeout(() => {"
        "const img = document.createElement('img'); img.src = 'tall.png';"
        "img.style.display = 'block'; document.body.prepend(img); }, 1000));</script>"
        "</head><body>";
    for (int band = 0; band < kBands; ++band) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06x", BandColour(band));
        page += "<div style='background:#" + std::string(colour) + "'></div>";
    }
    return page + "</body></html>";
}

std::string TallPicture() {
    QImage picture(600, 1200, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(kLatePictureColour));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace

class ReadingPlaceTest : public QObject {
    Q_OBJECT
  private slots:
    void returnsToThePlaceAfterARestartAndAReload();

  private:
    void Open();
    // The band in the middle of the page area, -1 for none (the picture, the toolbar).
    int BandOnScreen();
    void Close();

    QTemporaryDir dir_;
    QString publication_;
    std::unique_ptr<ReaderProcess> reader_;
    QString window_;
};

void ReadingPlaceTest::Open() {
    reader_ =
        std::make_unique<ReaderProcess>(publication_, dir_.filePath(QStringLiteral("registry.db")));
    QVERIFY(reader_->Started());
    window_ = reader_->WaitWindow(QStringLiteral("Place Test 1"));
    QVERIFY(!window_.isEmpty());
    QVERIFY(reader_->WaitLoad(QStringLiteral("ok\tFolivra:long.htm\tLong")));
}

int ReadingPlaceTest::BandOnScreen() {
    const QString shot = dir_.filePath(QStringLiteral("shot.png"));
    RunTool("import", {"-window", window_, shot});
    const QImage image(shot);
    if (image.isNull()) return -1;
    const QRgb middle = image.pixel(image.width() / 2, 70 + (image.height() - 70) / 2);
    for (int band = 0; band < kBands; ++band) {
        if (Near(middle, BandColour(band))) return band;
    }
    return -1;
}

void ReadingPlaceTest::Close() {
    RunTool("xdotool", {"mousemove", "--window", window_, "35", "35", "click", "1"});
    QVERIFY(reader_->EndsWell());
    reader_.reset();
}

void ReadingPlaceTest::returnsToThePlaceAfterARestartAndAReload() {
    QVERIFY(dir_.isValid());
    publication_ = dir_.filePath(QStringLiteral("place"));
    PackPublication(publication_.toStdString(), FOLIVRA_READER, kSettings,
                    {{"long.htm", LongPage()}, {"tall.png", TallPicture()}});

    STEP(Open());
    QVERIFY(WaitUntil([&] { return BandOnScreen() == -1; }));  // the picture has arrived
    Focus(window_);
    for (int i = 0; i < 8; ++i) Key(QStringLiteral("Next"));
    int band = -1;
    QVERIFY(WaitUntil([&] { return (band = BandOnScreen()) >= 4; }));
    QTest::qWait(500);  // the scroll has settled
    band = BandOnScreen();
    QVERIFY2(band >= 4 && band < kBands - 2, qPrintable(QString::number(band)));
    STEP(Close());

    // The page opens shorter than it was, and the picture then pushes it down: the place holds.
    STEP(Open());
    QVERIFY2(
        WaitUntil([&] { return BandOnScreen() == band; }),
        qPrintable(QStringLiteral("band %1 expected, %2 shown").arg(band).arg(BandOnScreen())));
    QTest::qWait(2500);
    QCOMPARE(BandOnScreen(), band);

    const qsizetype loads = reader_->Loads().size();
    Focus(window_);
    Key(QStringLiteral("F5"));
    QVERIFY(WaitUntil([&] { return reader_->Loads().size() > loads; }));
    QTest::qWait(2500);
    QCOMPARE(BandOnScreen(), band);
    STEP(Close());
}

QTEST_GUILESS_MAIN(ReadingPlaceTest)
#include "reading_place_test.moc"
