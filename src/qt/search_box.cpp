/*
 * Builds the search widget and carries data both ways between it and its owner. Every edit of the
 * text field goes out through typed_. The owner answers with ShowResults or ShowSentence. Enter, a
 * click or an activation sends the current row's index out through opened_. An event filter on the
 * child widgets handles Esc and Up/Down. ResultDelegate paints each row from its display text and
 * the HTML kept under kSnippetRole, and Tell mirrors what is shown to an optional observer.
 */
#include "search_box.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <algorithm>

#include "search_query.h"

namespace folivra {
namespace {

// Upper bound in pixels on the results list's height; rows beyond it scroll inside the list.
constexpr int kListHeight = 180;
// One past Qt::UserRole, clear of the roles Qt itself defines; holds the snippet already turned
// into HTML by SnippetHtml.
constexpr int kSnippetRole = Qt::UserRole + 1;

// The snippet as rich text: the page's words escaped, the matching ones in bold.
QString SnippetHtml(const std::string& snippet) {
    // Escaping comes first so page text stays literal; the 0x02 and 0x03 marks survive escaping
    // and only then become tags, e.g. "x < " followed by y between the marks gives "x &lt;
    // <b>y</b>".
    QString html = QString::fromUtf8(snippet).toHtmlEscaped();
    html.replace(QChar(0x02), QStringLiteral("<b>"));
    html.replace(QChar(0x03), QStringLiteral("</b>"));
    return html;
}

// Draws a row as its title in bold over its snippet; nothing in a row can be selected or copied.
class ResultDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A copy filled with the item's data and then stripped of its text, so the style draws
        // only background, selection and focus while the document below draws the words.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextDocument document;
        // A fresh document per paint, wrapped at the row's width by the same Fill that sizeHint
        // uses, so the drawn text matches the measured height.
        Fill(document, index, option.rect.width());
        QAbstractTextDocumentLayout::PaintContext context;
        // On a selected row the text takes the highlighted-text colour, keeping it readable on the
        // selection background.
        const bool selected = option.state & QStyle::State_Selected;
        context.palette.setColor(
            QPalette::Text,
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The document draws from its own origin, so the painter moves to the row's corner and
        // clips to the row, keeping long text out of the neighbouring rows; save and restore undo
        // both for the next row.
        painter->save();
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QTextDocument document;
        // When the option carries no width yet (zero or less), the text is wrapped at 400 pixels
        // to measure its height.
        Fill(document, index, option.rect.width() > 0 ? option.rect.width() : 400);
        return QSize(static_cast<int>(document.idealWidth()),
                     static_cast<int>(document.size().height()));
    }

  private:
    // Only the title is escaped here; the snippet arrives as HTML from SnippetHtml with its bold
    // tags, and escaping it again would show the tags as text.
    static void Fill(QTextDocument& document, const QModelIndex& index, int width) {
        document.setDocumentMargin(3);
        document.setHtml(QStringLiteral("<b>%1</b><br><small>%2</small>")
                             .arg(index.data(Qt::DisplayRole).toString().toHtmlEscaped(),
                                  index.data(kSnippetRole).toString()));
        // The text width makes wrapping, and so the document's height, depend on the row width.
        document.setTextWidth(width);
    }
};

}  // namespace

// Every child widget is parented to the box, so Qt deletes them with it; the box ends hidden until
// Open.
SearchBox::SearchBox(QWebEnginePage& page, std::function<void(const std::string&)> typed,
                     std::function<void(std::size_t)> opened, QWidget* parent)
    : QWidget(parent), page_(page), typed_(std::move(typed)), opened_(std::move(opened)) {
    setObjectName(QStringLiteral("SearchBox"));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("SearchText"));
    text_->setPlaceholderText(tr("Search the publication"));
    setAccessibleName(tr("Publication search"));
    text_->setAccessibleName(tr("Search the publication"));
    text_->setClearButtonEnabled(true);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("SearchClose"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(tr("Close (Esc)"));
    close->setAccessibleName(tr("Close search box"));  // the caption is a symbol
    close->setAutoRaise(true);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("SearchStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::NoTextInteraction);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("SearchResults"));
    results_->setAccessibleName(tr("Search results"));
    // Parented to the list so the delegate is deleted together with it.
    results_->setItemDelegate(new ResultDelegate(results_));
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setWordWrap(true);
    results_->setMaximumHeight(kListHeight);
    // Nothing of the pages becomes copyable here: no menu, no editing, no drag.
    results_->setContextMenuPolicy(Qt::NoContextMenu);
    results_->setDragEnabled(false);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    status_->setContextMenuPolicy(Qt::NoContextMenu);

    auto* row = new QHBoxLayout;
    row->addWidget(text_, 1);
    row->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    column->addLayout(row);
    column->addWidget(status_);
    column->addWidget(results_);

    // Each edit, including the field's clear button, reports the whole text converted to UTF-8.
    connect(text_, &QLineEdit::textChanged, this,
            [this](const QString& text) { typed_(text.toStdString()); });
    // Enter in the field, activation in the list and a single click all open the current row,
    // which for a click is the clicked row.
    connect(text_, &QLineEdit::returnPressed, this, &SearchBox::OpenSelected);
    connect(results_, &QListWidget::itemActivated, this, [this] { OpenSelected(); });
    connect(results_, &QListWidget::itemClicked, this, [this] { OpenSelected(); });
    connect(close, &QToolButton::clicked, this, &SearchBox::Close);
    // findChildren searches recursively, so the list's viewport is filtered too and Esc is caught
    // wherever focus sits; widgets created after this get no filter.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    hide();
}

// Esc closes the box before any shortcut of the window sees it; Up and Down in the text field
// move through the results.
bool SearchBox::eventFilter(QObject* watched, QEvent* event) {
    // ShortcutOverride arrives before the window's shortcuts fire, so accepting Esc there keeps a
    // window shortcut bound to Esc from running.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!key) return QWidget::eventFilter(watched, event);
    const int pressed = static_cast<QKeyEvent*>(event)->key();
    if (pressed == Qt::Key_Escape) {
        // One Esc press arrives as both events; closing only on KeyPress closes once.
        if (event->type() == QEvent::KeyPress) Close();
        event->accept();
        return true;
    }
    // Returning true keeps the field from seeing the key. The row is clamped: Up on row 0 stays at
    // 0, Down on the last row stays, and with no current row (-1) either key lands on row 0.
    if (watched == text_ && event->type() == QEvent::KeyPress &&
        (pressed == Qt::Key_Up || pressed == Qt::Key_Down) && results_->count() > 0) {
        const int step = pressed == Qt::Key_Up ? -1 : 1;
        results_->setCurrentRow(
            std::clamp(results_->currentRow() + step, 0, results_->count() - 1));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Re-enables the field that ShowSentence may have disabled, shows the list only if earlier results
// remain, and selects the old text so new typing replaces it.
void SearchBox::Open() {
    show();
    text_->setEnabled(true);
    status_->hide();
    results_->setVisible(results_->count() > 0);
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
}

// Only hides; the text and results stay for the next Open.
void SearchBox::Close() {
    hide();
}

// Rows keep the order of results, so the index opened_ reports is an index into this vector.
void SearchBox::ShowResults(const std::vector<SearchResult>& results) {
    results_->clear();
    for (const SearchResult& result : results) {
        const QString title = QString::fromUtf8(result.title);
        auto* item =
            new QListWidgetItem(title.isEmpty() ? QString::fromUtf8(result.storePath) : title);
        item->setData(kSnippetRole, SnippetHtml(result.snippet));
        // A screen reader reads the snippet after the title, without its marks.
        item->setData(Qt::AccessibleDescriptionRole,
                      QTextDocumentFragment::fromHtml(item->data(kSnippetRole).toString())
                          .toPlainText());
        results_->addItem(item);
    }
    const bool typed = !text_->text().trimmed().isEmpty();
    const bool tooShort = TooShortToSearch(text_->text().toStdString());
    // No status when there are results or nothing but spaces was typed; otherwise the hint for
    // text that TooShortToSearch refuses, else "No pages found."
    status_->setText(!results.empty() || !typed ? QString()
                     : tooShort ? tr("Type two or more characters to search Chinese, Japanese "
                                     "and other text written without spaces.")
                                : tr("No pages found."));
    status_->setVisible(results.empty() && typed);
    results_->setVisible(!results.empty());
    // The first row is made current so Enter opens it at once.
    if (!results.empty()) results_->setCurrentRow(0);
    // For instance, three results whose first is titled Preface give "results\t3\tPreface"; none
    // give "results\t0\t".
    Tell(QStringLiteral("results\t%1\t%2")
             .arg(results.size())
             .arg(results.empty() ? QString() : results_->item(0)->text()));
}

void SearchBox::ShowSentence(const std::string& sentence) {
    results_->clear();
    results_->hide();
    // The field stays disabled until Open re-enables it.
    text_->setEnabled(false);
    status_->setText(QString::fromUtf8(sentence));
    status_->show();
    Tell(QStringLiteral("sentence\t") + status_->text());
}

void SearchBox::MarkOnPage(const std::string& text) {
    // An empty string is ignored rather than passed to the page.
    if (!text.empty()) page_.findText(QString::fromUtf8(text));
}

void SearchBox::OpenSelected() {
    // currentRow is -1 when no row is current, as on an empty list, and then nothing is reported.
    const int row = results_->currentRow();
    if (row >= 0) opened_(static_cast<std::size_t>(row));
}

}  // namespace folivra
