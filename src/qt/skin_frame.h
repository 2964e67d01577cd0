#pragma once

#include <QRect>
#include <QWidget>

#include "platform.h"

class QVBoxLayout;

namespace folivra {

class TitleBar;

// The reader's top-level window: a frameless window that draws its own title bar, border and
// window buttons, dressed by a theme (a Qt style sheet). The client widget fills the inside.
// It is the main window's platform side too: caption, outer size and repaint.
class SkinFrame : public QWidget, public ISkinFrame, public IMainWindow {
    Q_OBJECT
    // Width of the border a theme may set with "qproperty-borderWidth".
    Q_PROPERTY(int borderWidth READ BorderWidth WRITE SetBorderWidth)
  public:
    explicit SkinFrame(QWidget* parent = nullptr);

    // Puts the client inside the frame and sizes the frame around the client's size hint.
    void SetClient(QWidget& client);

    // ISkinFrame
    void SetBorderStyle(FrameBorderStyle style) override;
    void SetSizeable(bool sizeable) override;
    void SetBorderIcons(unsigned icons) override;
    void SetStayOnTop(bool stayOnTop) override;
    void Maximize() override;
    void SetThemeIndex(int index) override;
    void SetThemeFile(const std::string& path) override;

    // IMainWindow
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetOuterWidth(int width) override;
    void SetOuterHeight(int height) override;
    void Repaint() override;
    void Close() override { close(); }
    void SetBusy(bool busy) override;

    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    bool IsFrameMaximized() const { return maximized_; }
    bool HasTheme() const { return !styleSheet().isEmpty(); }
    void ShowSystemMenu(QPoint globalPos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QSize DesktopSize() const;
    void ApplyTheme(const QString& sheet);
    void UpdateLayout();
    Qt::Edges EdgesAt(QPoint pos) const;

    TitleBar* titleBar_;
    QVBoxLayout* layout_;
    FrameBorderStyle borderStyle_ = FrameBorderStyle::Dialog;
    bool sizeable_ = true;
    unsigned icons_ = kCloseButton | kSystemMenu | kMinimizeButton | kMaximizeButton;
    int borderWidth_ = 4;
    bool maximized_ = false;
    bool busy_ = false;
    QRect restoreBounds_;
    // Resizing by hand, where the window system will not resize the window for us.
    Qt::Edges resizeEdges_;
    QRect pressGeometry_;
    QPoint pressPos_;
};

}  // namespace folivra
