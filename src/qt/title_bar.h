#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QToolButton;

namespace folivra {

// The title bar the skinned frame draws itself: icon, caption and the window buttons. Dragging it
// moves the window; a double click, the buttons and the icon are reported to the frame.
class TitleBar : public QWidget {
    Q_OBJECT
  public:
    explicit TitleBar(QWidget* parent);

    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetButtons(bool minimize, bool maximize, bool close);
    void SetSystemMenu(bool shown);
    void SetMaximized(bool maximized);

  signals:
    void MinimizeClicked();
    void MaximizeClicked();
    void CloseClicked();
    void SystemMenuRequested(QPoint globalPos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QToolButton* AddButton(const char* name, const QString& text, const QString& tip);

    QLabel* icon_;
    QLabel* caption_;
    QToolButton* minimize_;
    QToolButton* maximize_;
    QToolButton* close_;
    bool systemMenu_ = true;
    bool maximized_ = false;  // a maximised window stays where it is
    // Moving by hand, where the window system will not move the window for us.
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace folivra
