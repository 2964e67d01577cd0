#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace folivra {

// The keyboard's way around the reader window: F6 moves the focus to the next region of the
// window (the toolbar, the banner, the page, the find bar…), Shift+F6 to the one before. A
// region takes part while it is shown; entering it again returns to the control that last had
// the focus there.
class FocusRegions : public QObject {
    Q_OBJECT
  public:
    explicit FocusRegions(QWidget& window);

    // Appends a region to the cycle. The focus enters it at entry, when given (a widget that
    // keeps its own focus inside, as the page does), else at the control last focused there,
    // else at its first shown control that takes the focus by keyboard; a region with none is
    // passed over.
    void Add(QWidget& region, QWidget* entry = nullptr);
    // step 1: the next shown region after the one holding the focus; -1: the one before.
    void Move(int step);

  private:
    struct Region {
        QPointer<QWidget> widget;
        QPointer<QWidget> entry;
        QPointer<QWidget> lastFocus;
    };
    int RegionOf(const QWidget* widget) const;
    // Where the focus goes when the region is entered; null when it cannot take it now.
    static QWidget* Target(const Region& region);

    QWidget& window_;
    std::vector<Region> regions_;
};

// Draws a ring around the control that has the focus while the keyboard moves it (Tab, arrows,
// F6…), in black and white so that it shows on every theme; a mouse press hides it until the
// keyboard moves the focus again.
class FocusRing : public QObject {
    Q_OBJECT
  public:
    explicit FocusRing(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Follow(QWidget* focus);
    void Place();

    QWidget& window_;
    QWidget* ring_;
    QPointer<QWidget> target_;
    bool keyboard_ = false;
};

}  // namespace folivra
