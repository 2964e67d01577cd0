/*
 * A self-drawn title bar: an icon label, a caption label and three tool buttons in one row, whose
 * clicks become signals for the frame. Mouse handling chooses between the system menu, a move by
 * the window system and a move by hand. A move by hand needs the press, move and release events in
 * that order. SetMaximized keeps the maximise button's look and the no-drag rule in step.
 */
#include "title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWindow>

namespace folivra {

TitleBar::TitleBar(QWidget* parent) : QWidget(parent) {
    // The object names are what style sheets select these widgets by.
    setObjectName(QStringLiteral("TitleBar"));
    setAccessibleName(tr("Title bar"));
    // Together with paintEvent drawing PE_Widget, this lets a style sheet's background show on
    // this plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(26);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("TitleIcon"));
    icon_->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("TitleCaption"));
    caption_->setTextFormat(Qt::PlainText);
    // A long caption is cut at the window's edge, as a title bar does; it never widens the window.
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(icon_);
    row->addWidget(caption_, 1);
    minimize_ = AddButton("MinimizeButton", QStringLiteral("\u2013"), tr("Minimise"));
    maximize_ = AddButton("MaximizeButton", QStringLiteral("\u25a1"), tr("Maximise"));
    close_ = AddButton("CloseButton", QStringLiteral("\u00d7"), tr("Close"));
    for (QToolButton* button : {minimize_, maximize_, close_}) {
        row->addWidget(button);
    }
    connect(minimize_, &QToolButton::clicked, this, &TitleBar::MinimizeClicked);
    connect(maximize_, &QToolButton::clicked, this, &TitleBar::MaximizeClicked);
    connect(close_, &QToolButton::clicked, this, &TitleBar::CloseClicked);
}

QToolButton* TitleBar::AddButton(const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);  // the caption is a symbol
    button->setAutoRaise(true);
    // NoFocus keeps a click from taking the keyboard focus from whatever had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 20);
    return button;
}

void TitleBar::SetCaption(const QString& caption) {
    caption_->setText(caption);
}
QString TitleBar::Caption() const {
    return caption_->text();
}

void TitleBar::SetButtons(bool minimize, bool maximize, bool close) {
    minimize_->setVisible(minimize);
    maximize_->setVisible(maximize);
    close_->setVisible(close);
}

void TitleBar::SetSystemMenu(bool shown) {
    systemMenu_ = shown;
    icon_->setVisible(shown);
}

void TitleBar::SetMaximized(bool maximized) {
    maximized_ = maximized;
    maximize_->setText(maximized ? QStringLiteral("\u2750") : QStringLiteral("\u25a1"));
    maximize_->setToolTip(maximized ? tr("Restore") : tr("Maximise"));
    maximize_->setAccessibleName(maximize_->toolTip());
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    // A right click anywhere, or a left click on the icon, is only for the system menu: with the
    // menu off it is swallowed and starts no move.
    if (event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton &&
         icon_->geometry().contains(event->position().toPoint()))) {
        if (systemMenu_) {
            emit SystemMenuRequested(global);
        }
        return;
    }
    if (event->button() != Qt::LeftButton || maximized_) {
        return;
    }
    QWindow* handle = window()->windowHandle();
    // Where the window system cannot move the window, it is moved by hand. Example: a press at
    // (500, 300) with the frame at (400, 280) keeps (100, 20), so a move to (600, 350) puts the
    // frame at (500, 330).
    if (handle == nullptr || !handle->startSystemMove()) {
        dragging_ = true;
        dragOffset_ = global - window()->frameGeometry().topLeft();
    }
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
    }
}

void TitleBar::mouseReleaseEvent(QMouseEvent*) {
    // The release of any button ends a move by hand.
    dragging_ = false;
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click maximises only when the maximise button is shown.
    if (event->button() == Qt::LeftButton && maximize_->isVisible()) {
        emit MaximizeClicked();
    }
}

void TitleBar::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

}  // namespace folivra
