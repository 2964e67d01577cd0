// The skinned frame with real widgets: border style, window buttons, maximise and restore, outer
// size, themes from files, moving and resizing with the mouse.
#include "skin_frame.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "title_bar.h"

using namespace folivra;

// Each test function gets a fresh frame from init and loses it in cleanup, so maximised,
// stay-on-top or theme state never carries over.
class SkinFrameTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void borderStyle();
    void borderIcons_data();
    void borderIcons();
    void maximizeSavesAndRestoresBounds();
    void outerSizeIsTheWindowSize();
    void stayOnTop();
    void themeFile_data();
    void themeFile();
    void titleBarDragMovesTheWindow();
    void edgeDragResizesOnlyWhenSizeable_data();
    void edgeDragResizesOnlyWhenSizeable();

  private:
    QWidget* Child(const char* name) const {
        return frame_->findChild<QWidget*>(QString::fromLatin1(name));
    }
    std::unique_ptr<SkinFrame> frame_;
    QWidget* client_ = nullptr;
};

void SkinFrameTest::init() {
    frame_ = std::make_unique<SkinFrame>();
    client_ = new QWidget(frame_.get());
    client_->setMinimumSize(50, 50);
    frame_->SetClient(*client_);
    frame_->SetThemeIndex(0);
    // A 500 by 400 window at 100,100; the maximise, resize and drag tests measure from these
    // bounds.
    frame_->setGeometry(100, 100, 500, 400);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void SkinFrameTest::cleanup() {
    frame_.reset();
}

void SkinFrameTest::borderStyle() {
    frame_->SetBorderStyle(FrameBorderStyle::None);
    QVERIFY(!Child("TitleBar")->isVisible());
    // With no border the layout adds no margins, so the client fills the frame.
    QCOMPARE(frame_->layout()->contentsMargins(), QMargins());
    frame_->SetBorderStyle(FrameBorderStyle::Dialog);
    QVERIFY(Child("TitleBar")->isVisible());
    QVERIFY(frame_->layout()->contentsMargins().left() > 0);
}

void SkinFrameTest::borderIcons_data() {
    QTest::addColumn<unsigned>("icons");
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<bool>("systemMenu");
    // Each row gives an icon mask and which of close, maximise, minimise and the title icon must
    // show; the system menu flag alone drives the title icon.
    QTest::newRow("system menu only") << unsigned(kSystemMenu) << false << false << false << true;
    QTest::newRow("close and minimise")
        << unsigned(kSystemMenu | kCloseButton | kMinimizeButton) << true << false << true << true;
    QTest::newRow("all") << unsigned(kSystemMenu | kCloseButton | kMinimizeButton | kMaximizeButton)
                         << true << true << true << true;
    QTest::newRow("none") << 0u << false << false << false << false;
}

void SkinFrameTest::borderIcons() {
    QFETCH(unsigned, icons);
    QFETCH(bool, close);
    QFETCH(bool, maximize);
    QFETCH(bool, minimize);
    QFETCH(bool, systemMenu);
    frame_->SetBorderIcons(icons);
    QCOMPARE(Child("CloseButton")->isVisible(), close);
    QCOMPARE(Child("MaximizeButton")->isVisible(), maximize);
    QCOMPARE(Child("MinimizeButton")->isVisible(), minimize);
    QCOMPARE(Child("TitleIcon")->isVisible(), systemMenu);
}

void SkinFrameTest::maximizeSavesAndRestoresBounds() {
    const QRect before = frame_->geometry();
    frame_->Maximize();
    QVERIFY(frame_->IsFrameMaximized());
    // QTRY_COMPARE polls, since the window manager may apply the new geometry after Maximize
    // returns.
    QTRY_COMPARE(frame_->geometry(), frame_->screen()->availableGeometry());
    // A second call toggles back, and the bounds from before the first call are restored.
    frame_->Maximize();
    QVERIFY(!frame_->IsFrameMaximized());
    QTRY_COMPARE(frame_->geometry(), before);
    // The maximise button does the same.
    QTest::mouseClick(static_cast<QToolButton*>(Child("MaximizeButton")), Qt::LeftButton);
    QTRY_COMPARE(frame_->geometry(), frame_->screen()->availableGeometry());
}

void SkinFrameTest::outerSizeIsTheWindowSize() {
    frame_->SetOuterWidth(800);
    frame_->SetOuterHeight(600);
    // frameGeometry includes any window-manager decoration, so the outer setters size the whole
    // window, not only its client area.
    QTRY_COMPARE(frame_->frameGeometry().size(), QSize(800, 600));
    // A size past the whole desktop stops at the desktop.
    frame_->SetOuterWidth(100000);
    frame_->SetOuterHeight(100000);
    // The expected size is the virtual desktop spanning all screens, not one screen's available
    // area.
    QTRY_COMPARE(frame_->frameGeometry().size(), frame_->screen()->virtualSize());
}

void SkinFrameTest::stayOnTop() {
    frame_->SetStayOnTop(true);
    // Changing window flags hides a Qt window until it is shown again, so the next check confirms
    // the frame is visible after the change.
    QVERIFY(frame_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(frame_->isVisible());
    frame_->SetStayOnTop(false);
    QVERIFY(!frame_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void SkinFrameTest::themeFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("themed");
    QTest::addColumn<int>("borderWidth");
    // A style sheet setting the frame's borderWidth property is expected to theme it and set the
    // width to 9.
    QTest::newRow("theme") << QByteArray("#TemaForm { qproperty-borderWidth: 9; }") << true << 9;
    // Empty or unusable bytes leave the frame unthemed with a border width of 4.
    QTest::newRow("empty") << QByteArray() << false << 4;
    QTest::newRow("binary") << QByteArray("\x00\x01\xff{", 4) << false << 4;
}

void SkinFrameTest::themeFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, themed);
    QFETCH(int, borderWidth);
    QTemporaryDir dir;
    const std::string path = dir.filePath("theme.qss").toStdString();
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before SetThemeFile reads it; binary mode keeps every byte.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    // Index -1 clears the theme set by init, so HasTheme reflects only the file.
    frame_->SetThemeIndex(-1);
    QVERIFY(!frame_->HasTheme());
    frame_->SetThemeFile(path);
    QCOMPARE(frame_->HasTheme(), themed);
    // Polishing applies the style sheet, so BorderWidth and the layout margins are read after the
    // sheet's properties take effect.
    frame_->ensurePolished();
    QCOMPARE(frame_->BorderWidth(), borderWidth);
    QCOMPARE(frame_->layout()->contentsMargins().left(), borderWidth);
}

void SkinFrameTest::titleBarDragMovesTheWindow() {
    QWidget* bar = Child("TitleBar");
    const QPoint grip = Child("TitleCaption")->geometry().center();
    const QPoint before = frame_->pos();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(30, 20));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(30, 20));
    QTRY_COMPARE(frame_->pos(), before + QPoint(30, 20));
}

void SkinFrameTest::edgeDragResizesOnlyWhenSizeable_data() {
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<QSize>("size");
    // Dragging the right edge 40 pixels out turns 500 wide into 540 when sizeable; a fixed frame
    // keeps 500 by 400.
    QTest::newRow("sizeable") << true << QSize(540, 400);
    QTest::newRow("fixed") << false << QSize(500, 400);
}

void SkinFrameTest::edgeDragResizesOnlyWhenSizeable() {
    QFETCH(bool, sizeable);
    QFETCH(QSize, size);
    frame_->SetSizeable(sizeable);
    // The last column inside the frame, halfway down, is where the right-edge grip is expected.
    const QPoint edge(frame_->width() - 1, frame_->height() / 2);
    QTest::mousePress(frame_.get(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(frame_.get(), edge + QPoint(40, 0));
    QTest::mouseRelease(frame_.get(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    QTRY_COMPARE(frame_->size(), size);
}

QTEST_MAIN(SkinFrameTest)
#include "skin_frame_test.moc"
