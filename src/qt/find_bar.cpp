/*
 * Builds a single row that searches the page as the user types. Typing, Enter, the next button and
 * the match-case box run a forward search. The previous button and Shift+Enter run a backward one.
 * Each search hands the engine a callback, and that callback later fills the "n of m" label
 * through ShowResult. An event filter on every child catches Esc, so the bar closes itself before
 * any window shortcut can act. Close hides the bar and clears the highlights by searching for an
 * empty string.
 */
#include "find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace folivra {
namespace {

// The caption is a symbol: a screen reader says the button's name.
QToolButton* Button(const QString& name, const QString& text, const QString& accessibleName,
                    const QString& tip, QWidget& parent) {
    // The parent owns the button. Auto-raise keeps it flat until the pointer is over it.
    auto* button = new QToolButton(&parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// page_ is a reference, so the page must outlive the bar. The bar is built hidden and appears only
// through Open.
FindBar::FindBar(QWebEnginePage& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(tr("Find in page"));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText"));
    text_->setPlaceholderText(tr("Find in page"));
    text_->setClearButtonEnabled(true);
    text_->setAccessibleName(tr("Search text"));
    auto* previous = Button(QStringLiteral("FindPrevious"), QStringLiteral("\u25B2"),
                            tr("Previous match"), tr("Previous match (Shift+Enter)"), *this);
    auto* next = Button(QStringLiteral("FindNext"), QStringLiteral("\u25BC"), tr("Next match"),
                        tr("Next match (Enter)"), *this);
    matchCase_ = new QCheckBox(tr("Match case"), this);
    matchCase_->setObjectName(QStringLiteral("FindMatchCase"));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("FindResult"));
    result_->setAccessibleName(tr("Matches"));
    auto* close = Button(QStringLiteral("FindClose"), QStringLiteral("\u2715"),
                         tr("Close find bar"), tr("Close (Esc)"), *this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    // Stretch factor 1 gives all spare width to the text field, while the other controls keep
    // their natural size.
    row->addWidget(text_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(matchCase_);
    row->addWidget(result_);
    row->addWidget(close);

    // Typing, Enter, the next button and a match-case toggle all issue the same forward search. A
    // toggle therefore reruns the search with the new flags.
    connect(text_, &QLineEdit::textChanged, this, [this] { Find(false); });
    connect(text_, &QLineEdit::returnPressed, this, [this] { Find(false); });
    connect(next, &QToolButton::clicked, this, [this] { Find(false); });
    connect(previous, &QToolButton::clicked, this, [this] { Find(true); });
    connect(matchCase_, &QCheckBox::toggled, this, [this] { Find(false); });
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
    // Esc inside the bar closes it and nothing else: the bar takes the key before any shortcut
    // of the window sees it.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    auto* back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return), this);
    // This fires only while the focus is inside the bar, so Shift+Enter elsewhere in the window is
    // left alone.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { Find(true); });
    hide();
}

// The filter accepts ShortcutOverride so that no shortcut claims Esc, and it closes the bar on
// KeyPress only, so one press closes it once. Both cases return true, so the child never sees Esc.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress) Close();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::Open() {
    show();
    text_->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets new typing replace it. A leftover text is searched again because
    // Close cleared its highlights.
    text_->selectAll();
    if (!text_->text().isEmpty()) Find(false);
}

void FindBar::Close() {
    hide();
    page_.findText(QString());  // clears the highlighted matches
    result_->clear();
}

void FindBar::Find(bool backward) {
    const QString text = text_->text();
    // Empty text clears the highlights and the label without starting a search.
    if (text.isEmpty()) {
        page_.findText(QString());
        result_->clear();
        return;
    }
    QWebEnginePage::FindFlags flags;
    if (backward) flags |= QWebEnginePage::FindBackward;
    if (matchCase_->isChecked()) flags |= QWebEnginePage::FindCaseSensitively;
    // The count arrives in the callback after findText has returned.
    page_.findText(text, flags, [this](const QWebEngineFindTextResult& result) {
        ShowResult(result.activeMatch(), result.numberOfMatches());
    });
}

void FindBar::ShowResult(int active, int matches) {
    // For example, active 2 and matches 5 show "2 of 5", and zero matches show "No matches".
    result_->setText(matches == 0 ? tr("No matches") : tr("%1 of %2").arg(active).arg(matches));
}

}  // namespace folivra
