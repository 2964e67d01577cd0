// The toolbar's Qt side with real widgets: banner pictures good and bad, docking, and which
// button a keyboard shortcut may click, names for screen readers, the banner from the keyboard.
#include "toolbar_adapter.h"

#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <fstream>

#include "error.h"
#include "reader_window.h"

using namespace folivra;

namespace {

// Encodes a solid red picture of the given size as PNG bytes in memory, so the rows need no
// picture files until Write puts them in the temporary folder.
std::string Png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A GIF header declaring 65535 x 65535 pixels, and nothing of the picture after it.
std::string HugeGif() {
    return std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13) + "\x2C" +
           std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x00", 9) + "\x02\x02\x44\x01\x00\x3B";
}

}  // namespace

// Drives a ToolbarAdapter bound to a real ReaderWindow, and reads the results back from the
// window's widgets.
class ToolbarAdapterTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls this before each test function and each data row, so every row starts with a
    // new profile, window and toolbar and a click count of zero.
    void init();
    // Frees them in the reverse order of init: the toolbar was built on the window and the window
    // on the profile, so none outlives what it was built on.
    void cleanup();
    void bannerPictures_data();
    void bannerPictures();
    void docking();
    void hugeToolbarStopsAtTheScreen();
    void shortcutsClickOnlyShownButtons();
    void screenReaderNames_data();
    void screenReaderNames();
    void bannerPressedWithTheKeyboard();

  private:
    // Writes in binary mode so the bytes reach the file unchanged, and returns the path that
    // LoadBannerPicture is given.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QTemporaryDir dir_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<ReaderWindow> window_;
    std::unique_ptr<ToolbarAdapter> toolbar_;
    // Counts the calls of the banner callback handed to the adapter in init.
    int bannerClicks_ = 0;
};

void ToolbarAdapterTest::init() {
    profile_ = std::make_unique<QWebEngineProfile>();
    window_ = std::make_unique<ReaderWindow>(*profile_);
    bannerClicks_ = 0;
    // The button callback ignores the number it gets; only banner presses are counted.
    toolbar_ = std::make_unique<ToolbarAdapter>(
        *window_, [](int) {}, [this] { ++bannerClicks_; });
}

void ToolbarAdapterTest::cleanup() {
    toolbar_.reset();
    window_.reset();
    profile_.reset();
}

void ToolbarAdapterTest::bannerPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The error column holds the exact message expected; "*" accepts any message.
    QTest::addColumn<QString>("error");  // empty: loads
    QTest::addColumn<QSize>("shown");    // the picture's size, unscaled; empty for none
    const QByteArray png = QByteArray::fromStdString(Png(900, 40));
    QTest::newRow("png larger than the strip") << "top.png" << png << "" << QSize(900, 40);
    QTest::newRow("upper-case extension") << "TOP.PNG" << png << "" << QSize(900, 40);
    // A metafile is accepted without an error, yet leaves no pixmap in the banner.
    QTest::newRow("metafile shows the strip only") << "top.wmf" << QByteArray("x") << "" << QSize();
    QTest::newRow("unknown extension")
        << "top.xyz" << png << "Unknown picture file extension (.xyz)" << QSize();
    QTest::newRow("no extension") << "top" << png << "Unknown picture file extension (.)"
                                  << QSize();
    QTest::newRow("empty file") << "top.gif" << QByteArray() << "*" << QSize();
    QTest::newRow("broken gif") << "top.gif" << QByteArray("GIF89a\x01\x00garbage") << "*"
                                << QSize();
    QTest::newRow("huge declared size")
        << "top.gif" << QByteArray::fromStdString(HugeGif()) << "*" << QSize();
    // The PNG bytes do not match the .jpeg extension, so the load must fail with some message.
    QTest::newRow("png named jpeg") << "top.jpeg" << png << "*" << QSize();
}

// A picture that cannot be shown is refused with an error and leaves no picture; nothing crashes.
void ToolbarAdapterTest::bannerPictures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QSize, shown);
    const std::string path = Write(name.toStdString(), bytes.toStdString());
    QString thrown;
    try {
        toolbar_->LoadBannerPicture(path);
    } catch (const Error& e) {
        thrown = QString::fromStdString(e.what());
    }
    // With "*" any message passes; otherwise the message must match exactly, so an empty one also
    // requires that nothing was thrown.
    if (error == QLatin1String("*")) {
        QVERIFY2(!thrown.isEmpty(), "the picture was not refused");
    } else {
        QCOMPARE(thrown, error);
    }
    // A null pixmap counts as an empty QSize, so every refused picture must leave none, and a
    // loaded one keeps its own size: 900 x 40, wider than the strip.
    const QPixmap picture = window_->BannerPicture().pixmap();
    QCOMPARE(picture.isNull() ? QSize() : picture.size(), shown);
}

void ToolbarAdapterTest::docking() {
    const QWidget& client = *window_->findChild<QWidget*>(QStringLiteral("pBrowser"));
    window_->resize(688, 446);
    window_->show();
    toolbar_->SetToolbarDock(ToolbarDock::Left);
    toolbar_->SetToolbarSize(58, 50);
    // QTRY_COMPARE retries until the layout has applied the new dock and size, or it times out.
    QTRY_COMPARE(window_->PanelToolbar().width(), 58);
    QTRY_COMPARE(window_->PanelToolbar().height(), client.height());
    QCOMPARE(window_->PanelToolbar().x(), 0);
    toolbar_->SetToolbarDock(ToolbarDock::Bottom);
    // QRect's bottom is top + height - 1: with a client 400 high, the 50-high panel spans rows 350
    // to 399.
    QTRY_COMPARE(window_->PanelToolbar().geometry().bottom(), client.height() - 1);
    QCOMPARE(window_->PanelToolbar().height(), 50);
    QCOMPARE(window_->PanelToolbar().width(), client.width());
}

// A toolbar far thicker than the screen must not stretch the window to fit it.
void ToolbarAdapterTest::hugeToolbarStopsAtTheScreen() {
    window_->show();
    // Far beyond any screen, so the window would grow past the screen if the size were not
    // limited.
    toolbar_->SetToolbarSize(100010, 100010);
    const QSize screen = window_->screen()->availableGeometry().size();
    QVERIFY(window_->PanelToolbar().height() <= screen.height());
    // The size hint may exceed the available height by at most 100 pixels.
    QVERIFY(window_->minimumSizeHint().height() <= screen.height() + 100);
}

void ToolbarAdapterTest::shortcutsClickOnlyShownButtons() {
    // With every tag cleared, only buttons 3 and 5 carry command 4: button 3 is hidden, so 5
    // offers it; command 7 has no button and gives 0.
    for (int n = 1; n <= 12; ++n) toolbar_->SetButtonTag(n, 0);
    toolbar_->SetButtonTag(3, 4);
    toolbar_->SetButtonTag(5, 4);
    toolbar_->SetButtonVisible(3, false);
    QCOMPARE(toolbar_->OfferingButton(4), 5);
    QCOMPARE(toolbar_->OfferingButton(7), 0);
    toolbar_->SetButtonVisible(5, false);
    QCOMPARE(toolbar_->OfferingButton(4), 0);
    toolbar_->SetButtonVisible(5, true);
    // Hiding the whole toolbar stops even the visible button 5 from offering its command.
    toolbar_->SetToolbarVisible(false);
    QCOMPARE(toolbar_->OfferingButton(4), 0);
}

// A button's name for a screen reader: its caption, else its hint, else its command's name,
// else its number.
void ToolbarAdapterTest::screenReaderNames_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("caption") << "Next"
                             << "Go on" << 1 << "Next";
    QTest::newRow("hint") << ""
                          << "Go on" << 1 << "Go on";
    // Code 12 has a command name; code 8 has none, so the name falls back to the button's number,
    // 4, not its code.
    QTest::newRow("command") << ""
                             << "" << 12 << "Print with dialog";
    QTest::newRow("search") << ""
                            << "" << 15 << "Search the publication";
    QTest::newRow("no command") << ""
                                << "" << 8 << "Button 4";
}

void ToolbarAdapterTest::screenReaderNames() {
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, code);
    QFETCH(QString, name);
    toolbar_->SetButtonCaption(4, caption.toStdString());
    toolbar_->SetButtonHint(4, hint.toStdString());
    toolbar_->SetButtonTag(4, code);
    QCOMPARE(window_->Button(4).accessibleName(), name);
    // An empty banner hint gives the fixed name "Banner".
    toolbar_->SetBannerHint("");
    QCOMPARE(window_->BannerPicture().accessibleName(), "Banner");
    toolbar_->SetBannerHint("Our site");
    QCOMPARE(window_->BannerPicture().accessibleName(), "Our site");
}

void ToolbarAdapterTest::bannerPressedWithTheKeyboard() {
    window_->show();
    toolbar_->SetBannerVisible(true);
    // Keys are sent only once the window is mapped, so they reach the banner widget.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Return, Enter and Space each press the banner; A does not, hence 3 clicks.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A}) {
        QTest::keyClick(&window_->BannerPicture(), key);
    }
    QCOMPARE(bannerClicks_, 3);
}

// Widgets need a QApplication, which QTEST_MAIN creates.
QTEST_MAIN(ToolbarAdapterTest)
#include "toolbar_adapter_test.moc"
