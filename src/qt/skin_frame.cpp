/*
 * A frameless top-level window that draws its own border and stacks a TitleBar above one client
 * widget in a vertical layout; the title bar's signals drive minimise, maximise, close and the
 * system menu. Border style, icon bits, border width and the maximised state all feed
 * UpdateLayout, which sets the margins and the title bar's buttons, so the setters that change
 * them call it afterwards. Maximising is done by hand, keeping the old geometry to restore. A drag
 * near an edge asks the window system to resize; where it cannot, the mouse handlers resize from
 * the press position.
 */
#include "skin_frame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "qt_text.h"
#include "theme.h"
#include "title_bar.h"

namespace folivra {

// Mouse tracking delivers moves with no button held, which mouseMoveEvent needs to show a resize
// cursor near the edges.
SkinFrame::SkinFrame(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TemaForm"));
    setAttribute(Qt::WA_StyledBackground);
    setMouseTracking(true);
    titleBar_ = new TitleBar(this);
    layout_ = new QVBoxLayout(this);
    // No spacing, so the title bar and the client touch.
    layout_->setSpacing(0);
    layout_->addWidget(titleBar_);
    connect(titleBar_, &TitleBar::MinimizeClicked, this, &QWidget::showMinimized);
    connect(titleBar_, &TitleBar::MaximizeClicked, this, &SkinFrame::Maximize);
    connect(titleBar_, &TitleBar::CloseClicked, this, &QWidget::close);
    connect(titleBar_, &TitleBar::SystemMenuRequested, this, &SkinFrame::ShowSystemMenu);
    // Applies the defaults: Dialog style, width 4, all four icon bits.
    UpdateLayout();
}

void SkinFrame::SetClient(QWidget& client) {
    layout_->addWidget(&client, 1);
    client.setMouseTracking(false);
    // Sizes the frame to the layout's hint: margins, title bar and the client's size hint.
    adjustSize();
}

void SkinFrame::SetBorderStyle(FrameBorderStyle style) {
    borderStyle_ = style;
    UpdateLayout();
}

void SkinFrame::SetSizeable(bool sizeable) {
    // No UpdateLayout here: only EdgesAt reads this flag.
    sizeable_ = sizeable;
}

void SkinFrame::SetBorderIcons(unsigned icons) {
    icons_ = icons;
    UpdateLayout();
}

void SkinFrame::SetStayOnTop(bool stayOnTop) {
    // Read before setWindowFlag, which hides a visible window.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    if (wasVisible) {
        show();  // changing the flags takes the window off the screen
    }
}

void SkinFrame::Maximize() {
    // restoreBounds_ is written only when entering the maximised state, so the first geometry
    // before maximising is the one restored.
    if (maximized_) {
        maximized_ = false;
        setGeometry(restoreBounds_);
    } else {
        restoreBounds_ = geometry();
        maximized_ = true;
        // Available geometry leaves out the screen's panels; UpdateLayout then drops the border to
        // zero.
        setGeometry(screen()->availableGeometry());
    }
    titleBar_->SetMaximized(maximized_);
    UpdateLayout();
    repaint();
}

void SkinFrame::SetThemeIndex(int index) {
    // An index with no built-in theme yields an empty sheet, which clears the theme so paintEvent
    // draws the plain look.
    ApplyTheme(BuiltInTheme(index).value_or(QString()));
}

void SkinFrame::SetThemeFile(const std::string& path) {
    ApplyTheme(LoadThemeFile(path).value_or(QString()));
}

void SkinFrame::ApplyTheme(const QString& sheet) {
    // Reset before the sheet is set, so a width set through qproperty-borderWidth by an earlier
    // theme does not carry over to one that sets none.
    borderWidth_ = 4;  // a theme that says nothing gets the plain width
    setStyleSheet(sheet);
    UpdateLayout();
}

void SkinFrame::SetBorderWidth(int width) {
    // Out-of-range widths are pinned: 50 becomes 32 and -3 becomes 0.
    borderWidth_ = std::clamp(width, 0, 32);
    UpdateLayout();
}

void SkinFrame::SetCaption(const std::string& caption) {
    const QString text = FromAnsi(caption);
    setWindowTitle(text);
    titleBar_->SetCaption(text);
}

std::string SkinFrame::Caption() const {
    return ToAnsi(windowTitle());
}

// A window may be larger than one screen but not larger than the whole desktop: a settings
// value like 100000 would otherwise have the window system allocate gigabytes for its surface.
QSize SkinFrame::DesktopSize() const {
    // Falls back to the primary screen before the window has one; with no screen at all the limit
    // is Qt's largest widget size, that is no cap.
    const QScreen* desktop = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    return desktop != nullptr ? desktop->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void SkinFrame::SetOuterWidth(int width) {
    // The cap stays as the maximum size afterwards, so it limits later resizes too; e.g. 100000 on
    // a 3840-pixel-wide desktop gives 3840.
    setMaximumSize(DesktopSize());
    resize(std::min(width, maximumWidth()), height());
}
void SkinFrame::SetOuterHeight(int height) {
    setMaximumSize(DesktopSize());
    resize(width(), std::min(height, maximumHeight()));
}
// The hourglass for the whole application, and no painting of the window until it is ready.
void SkinFrame::SetBusy(bool busy) {
    // Repeated calls with the same value return early, so each setOverrideCursor, which stacks, is
    // matched by exactly one restore.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    setUpdatesEnabled(!busy);
}

void SkinFrame::Repaint() {
    repaint();
}

void SkinFrame::UpdateLayout() {
    const bool framed = borderStyle_ != FrameBorderStyle::None;
    // None hides both title bar and border; maximised keeps the title bar but drops the border, so
    // width 4 gives margins of 4 normally and 0 maximised.
    const int border = framed && !maximized_ ? borderWidth_ : 0;
    layout_->setContentsMargins(border, border, border, border);
    titleBar_->setVisible(framed);
    // Each icon bit decides one title-bar button on its own.
    titleBar_->SetButtons((icons_ & kMinimizeButton) != 0, (icons_ & kMaximizeButton) != 0,
                          (icons_ & kCloseButton) != 0);
    titleBar_->SetSystemMenu((icons_ & kSystemMenu) != 0);
}

void SkinFrame::ShowSystemMenu(QPoint globalPos) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SystemMenu"));
    QAction* restore = menu.addAction(tr("&Restore"));
    QAction* move = menu.addAction(tr("&Move"));
    QAction* minimize = menu.addAction(tr("Mi&nimise"));
    QAction* maximize = menu.addAction(tr("Ma&ximise"));
    menu.addSeparator();
    QAction* close = menu.addAction(tr("&Close"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Restore only when maximised, Move and Maximise only when not; Minimise and Maximise also
    // need their icon bits.
    restore->setEnabled(maximized_);
    move->setEnabled(!maximized_);
    minimize->setEnabled((icons_ & kMinimizeButton) != 0);
    maximize->setEnabled((icons_ & kMaximizeButton) != 0 && !maximized_);
    // Close stays in the system menu even without a close button: it is the window's last way out.
    QAction* chosen = menu.exec(globalPos);
    // Both toggle through Maximize, since only the one matching the current state is enabled; a
    // dismissed menu returns null and matches nothing.
    if (chosen == restore || chosen == maximize) {
        Maximize();
    } else if (chosen == move && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
    } else if (chosen == minimize) {
        showMinimized();
    } else if (chosen == close) {
        this->close();
    }
}

Qt::Edges SkinFrame::EdgesAt(QPoint pos) const {
    Qt::Edges edges;
    if (!sizeable_ || maximized_ || borderStyle_ == FrameBorderStyle::None) {
        return edges;
    }
    // The grip is at least 4 pixels even with a thinner or zero border. With width 800, x of 2
    // gives the left edge and x of 797 the right; a point in a corner gives two edges.
    const int grip = std::max(borderWidth_, 4);
    if (pos.x() < grip) edges |= Qt::LeftEdge;
    if (pos.x() >= width() - grip) edges |= Qt::RightEdge;
    if (pos.y() < grip) edges |= Qt::TopEdge;
    if (pos.y() >= height() - grip) edges |= Qt::BottomEdge;
    return edges;
}

void SkinFrame::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || edges == Qt::Edges()) {
        return;
    }
    // Only where the window system declines a resize are the edges, geometry and global position
    // kept for the hand-made resize in mouseMoveEvent.
    if (windowHandle() == nullptr || !windowHandle()->startSystemResize(edges)) {
        resizeEdges_ = edges;
        pressGeometry_ = geometry();
        pressPos_ = event->globalPosition().toPoint();
    }
}

void SkinFrame::mouseMoveEvent(QMouseEvent* event) {
    // With no hand-made resize in progress, moves only set the cursor shape for the edges under
    // the pointer.
    if (resizeEdges_ == Qt::Edges()) {
        const Qt::Edges edges = EdgesAt(event->position().toPoint());
        const bool diagonalA =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        const bool diagonalB =
            edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge);
        if (diagonalA)
            setCursor(Qt::SizeFDiagCursor);
        else if (diagonalB)
            setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (edges & (Qt::TopEdge | Qt::BottomEdge))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }
    // The delta is taken from the press position and applied to the geometry at press time, not
    // step by step, so the window does not drift from the pointer.
    const QPoint delta = event->globalPosition().toPoint() - pressPos_;
    QRect bounds = pressGeometry_;
    // Each dragged edge stops where the size would fall below this least size. For example, with
    // left 100, right 899 and least width 120, dragging the left edge 900 pixels right stops it at
    // 779.
    const QSize least = minimumSizeHint().expandedTo(QSize(120, 60));
    if (resizeEdges_ & Qt::LeftEdge)
        bounds.setLeft(std::min(bounds.left() + delta.x(), bounds.right() - least.width()));
    if (resizeEdges_ & Qt::RightEdge)
        bounds.setRight(std::max(bounds.right() + delta.x(), bounds.left() + least.width()));
    if (resizeEdges_ & Qt::TopEdge)
        bounds.setTop(std::min(bounds.top() + delta.y(), bounds.bottom() - least.height()));
    if (resizeEdges_ & Qt::BottomEdge)
        bounds.setBottom(std::max(bounds.bottom() + delta.y(), bounds.top() + least.height()));
    setGeometry(bounds);
}

void SkinFrame::mouseReleaseEvent(QMouseEvent*) {
    // Ends a hand-made resize; after a system resize the edges are already empty.
    resizeEdges_ = Qt::Edges();
}

void SkinFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With a theme, the style sheet's background and border are drawn through the widget primitive
    // instead of the plain look.
    if (HasTheme()) {
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        return;
    }
    // The plain look: the window colour with a dark outline.
    painter.fillRect(rect(), palette().window());
    // The outline is drawn only when there is a border, so a maximised or borderless window gets
    // none.
    if (layout_->contentsMargins().left() > 0) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace folivra
