// The reader on screens of more than one device pixel per pixel (QT_SCALE_FACTOR 1.25 and 2): the
// window's size in device pixels follows INTERFACESIZE times the factor, and a toolbar icon is
// drawn afresh with more detail, neither a blocky nor a blurred copy of the icon at factor 1; a
// banner picture is scaled smoothly.
// The screenshots stay in the test's folder (high-density-*.png) for a person to look at.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// A frameless window whose toolbar shows one icon, the blue arrow of index 12, without a caption,
// and a banner picture.
const char* const kSettings =
    "TITLE=Density Test\r\nVERSION=1\r\nSTARTPAGE=one.htm\r\nINTERFACESIZE=480x360\r\n"
    "INTERFACEBORDER=0\r\nTOOLBARVISIBLE=true|true|false\r\nTOOLBARPLACEMENT=0\r\n"
    "TOOLBARSIZE=60x60\r\nTOOLBARCOLORBACK=clWhite\r\nTOOLBARCOLORTEXT=clBlack\r\n"
    "BANNERSVISIBLE=true\r\nBANNERSCOLOR=clWhite\r\nBANNERSSELECTED=images/banner.png\r\n"
    "BUTTON1=true|12|0|\r\nBUTTON2=false|-1|0|\r\nBUTTON3=false|-1|0|\r\n"
    "BUTTON4=false|-1|0|\r\nBUTTON5=false|-1|0|\r\nBUTTON6=false|-1|0|\r\n"
    "BUTTON7=false|-1|0|\r\nBUTTON8=false|-1|0|\r\nBUTTON9=false|-1|0|\r\n"
    "BUTTON10=false|-1|0|\r\nBUTTON11=false|-1|0|\r\nBUTTON12=false|-1|0|\r\n"
    "##### PAGES #####\r\none.htm|0|\r\n##### END #####\r\n";

// Button 1 (left 5, top 5, 60 x 60) in device pixels at the factor.
QRect ButtonArea(double factor) {
    const auto px = [factor](int v) { return static_cast<int>(std::lround(v * factor)); };
    return QRect(px(5), px(5), px(60), px(60));
}

bool Bluish(QRgb pixel) {
    return qBlue(pixel) - qRed(pixel) > 60;
}

// The icon: the box around the blue pixels of button 1, with a pixel of margin; null when there
// are none.
QRect IconArea(const QImage& shot, double factor) {
    QRect box;
    const QRect button = ButtonArea(factor) & shot.rect();
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            if (Bluish(shot.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box.isNull() ? box : box.adjusted(-1, -1, 1, 1);
}

QImage Gray(const QImage& image) {
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The sum of squared differences between neighbouring pixels: a sharp edge gives more than the
// same edge smoothed over two pixels.
double EdgeEnergy(const QImage& image) {
    const QImage gray = Gray(image);
    double energy = 0;
    for (int y = 0; y + 1 < gray.height(); ++y) {
        for (int x = 0; x + 1 < gray.width(); ++x) {
            const int here = qGray(gray.pixel(x, y));
            const double dx = qGray(gray.pixel(x + 1, y)) - here;
            const double dy = qGray(gray.pixel(x, y + 1)) - here;
            energy += dx * dx + dy * dy;
        }
    }
    return energy;
}

double MeanDifference(const QImage& a, const QImage& b) {
    const QImage ga = Gray(a);
    const QImage gb = Gray(b);
    double sum = 0;
    for (int y = 0; y < ga.height(); ++y)
        for (int x = 0; x < ga.width(); ++x)
            sum += std::abs(qGray(ga.pixel(x, y)) - qGray(gb.pixel(x, y)));
    return sum / (ga.width() * ga.height());
}

// A banner of 40 x 20 pixels, red on the left and blue on the right.
std::string BannerPicture() {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Pixels that blend the banner's red and blue: a picture scaled smoothly has some where the two
// meet, one whose pixels are only repeated has none.
int BlendedPixels(const QImage& shot) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (qRed(pixel) > 20 && qBlue(pixel) > 20 && qGreen(pixel) < 40) ++count;
        }
    }
    return count;
}

}  // namespace

class HighDensityTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void windowAndIconsFollowTheScale_data();
    void windowAndIconsFollowTheScale();

  private:
    // The reader's window at the factor, as a screenshot; null when it did not show.
    QImage Shot(double factor, QSize* geometry);

    QTemporaryDir dir_;
    QString publication_;
    QImage icon1x_;
};

QImage HighDensityTest::Shot(double factor, QSize* geometry) {
    QProcessEnvironment scale;
    scale.insert("QT_SCALE_FACTOR", QString::number(factor));
    scale.insert("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
    ReaderProcess reader(publication_, dir_.filePath(QStringLiteral("registry.db")), {}, scale);
    if (!reader.Started()) return {};
    QString window;
    WaitUntil([&] {
        window = RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Density Test 1$"})
                     .section(u'\n', 0, 0);
        return !window.isEmpty();
    });
    if (window.isEmpty()) return {};
    const QRegularExpression size(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
    const QRegularExpressionMatch match =
        size.match(RunTool("xdotool", {"getwindowgeometry", window}));
    *geometry = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    // The icon is there once its blue shows in the button.
    const QString file = QStringLiteral("high-density-%1.png").arg(factor);
    QImage shot;
    WaitUntil([&] {
        RunTool("import", {"-window", window, dir_.filePath(file)});
        shot = QImage(dir_.filePath(file));
        return !shot.isNull() && IconArea(shot, factor).width() > 10;
    });
    QFile::remove(file);
    QFile::copy(dir_.filePath(file), file);
    return shot;
}

void HighDensityTest::initTestCase() {
    QVERIFY(dir_.isValid());
    publication_ = dir_.filePath(QStringLiteral("density-test"));
    PackPublication(publication_.toStdString(), FOLIVRA_READER, kSettings,
                    {{"one.htm", "<html><body><p>one</p></body></html>"},
                     {"images/banner.png", BannerPicture()}});
    QSize geometry;
    const QImage shot = Shot(1, &geometry);
    QVERIFY(!shot.isNull());
    QCOMPARE(geometry, QSize(kWidth, kHeight));
    icon1x_ = shot.copy(IconArea(shot, 1));
    QCOMPARE(BlendedPixels(shot), 0);
}

void HighDensityTest::windowAndIconsFollowTheScale_data() {
    QTest::addColumn<double>("factor");
    QTest::newRow("1.25") << 1.25;
    QTest::newRow("2") << 2.0;
}

void HighDensityTest::windowAndIconsFollowTheScale() {
    QFETCH(double, factor);
    QSize geometry;
    const QImage shot = Shot(factor, &geometry);
    QVERIFY2(!shot.isNull(), "no window, or no icon in it");
    const QSize expected(static_cast<int>(std::lround(kWidth * factor)),
                         static_cast<int>(std::lround(kHeight * factor)));
    QVERIFY2(std::abs(geometry.width() - expected.width()) <= 2 &&
                 std::abs(geometry.height() - expected.height()) <= 2,
             qPrintable(QStringLiteral("%1 x %2").arg(geometry.width()).arg(geometry.height())));

    const QImage icon = shot.copy(IconArea(shot, factor));
    const QSize scaled = (QSizeF(icon1x_.size()) * factor).toSize();
    QVERIFY2(std::abs(icon.width() - scaled.width()) <= 3 &&
                 std::abs(icon.height() - scaled.height()) <= 3,
             "the icon does not have the factor's size");
    const QImage blurred =
        icon1x_.scaled(icon.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blocky =
        icon1x_.scaled(icon.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const double sharp = EdgeEnergy(icon);
    const double soft = EdgeEnergy(blurred);
    const double apart = MeanDifference(icon, blocky);
    qInfo(
        "factor %g: edge energy %g (smoothly scaled 1x: %g), mean difference from the blocky "
        "copy %g",
        factor, sharp, soft, apart);
    QVERIFY2(sharp > 1.3 * soft, "the icon is no sharper than the 1x icon smoothly scaled");
    QVERIFY2(apart > 2.5, "the icon is the 1x icon with its pixels repeated");
    // Where red meets blue, at least one blended pixel in each row of the picture.
    const int blended = BlendedPixels(shot);
    QVERIFY2(
        blended >= 20 * factor * 0.9,
        qPrintable(
            QStringLiteral("the banner is not scaled smoothly: %1 blended pixels").arg(blended)));
}

QTEST_GUILESS_MAIN(HighDensityTest)
#include "high_density_test.moc"
