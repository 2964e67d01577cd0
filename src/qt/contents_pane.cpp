/*
 * Shows the publication's contents inside the splitter beside the page, either as a tree or, when
 * the contents cannot be used, as a sentence in place of the tree. SetItems builds the tree from a
 * flat list of entries with depths and keeps items_ in the same order, so that MarkItem can find
 * an entry by its index. Open either reports an entry's index through opened_ or opens and closes
 * a heading. SetShown, SetWidth and ApplyWidth size the pane against the splitter, and Tell
 * reports each visible change to the observer.
 */
#include "contents_pane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace folivra {
namespace {

// The pane's own width when none is asked for; sizeHint never goes below kLeastWidth.
constexpr int kOwnWidth = 240;
constexpr int kLeastWidth = 120;
// Each tree item keeps its position in the entry list, which opened_ reports and MarkItem looks
// up.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kOpensRole = Qt::UserRole + 1;  // false for a heading that only groups entries

}  // namespace

ContentsPane::ContentsPane(QWidget& page, std::function<void(std::size_t)> opened, QWidget* parent)
    : QWidget(parent),
      page_(page),
      opened_(std::move(opened)),
      tree_(new QTreeWidget(this)),
      sentence_(new QLabel(this)) {
    setObjectName(QStringLiteral("ContentsPane"));
    setMinimumWidth(kLeastWidth);
    tree_->setObjectName(QStringLiteral("ContentsTree"));
    tree_->setAccessibleName(QStringLiteral("Contents"));
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);  // thousands of entries lay out at once
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setFocusPolicy(Qt::StrongFocus);
    // The filter turns Enter on the tree into opening the current entry.
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Open(item); });
    sentence_->setObjectName(QStringLiteral("ContentsSentence"));
    sentence_->setWordWrap(true);
    sentence_->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    sentence_->setMargin(8);
    sentence_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    layout->addWidget(sentence_);
    // Hidden until SetShown(true), which matches shown_ starting false.
    hide();
}

// Each entry goes under the last entry one level above it; the format guarantees there is one.
void ContentsPane::SetItems(const std::vector<ContentsItem>& items, bool rightToLeft) {
    tree_->clear();
    items_.clear();
    items_.reserve(items.size());
    QList<QTreeWidgetItem*> topLevel;
    std::vector<QTreeWidgetItem*> parents;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ContentsItem& entry = items[i];
        // Negative depths count as zero.
        const auto depth = static_cast<std::size_t>(std::max(entry.depth, 0));
        // parents holds the chain of ancestors of the last entry; trimming it to the depth leaves
        // the entry one level up at its back. Example: depths 0, 1, 2, 1 give stack sizes 1, 2, 3
        // and then 1, so the fourth entry goes under the first. A depth that jumps more than one
        // level goes under the last entry.
        parents.resize(std::min(depth, parents.size()));
        auto* item = parents.empty() ? new QTreeWidgetItem : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(entry.title));
        item->setData(0, kIndexRole, QVariant::fromValue<qulonglong>(i));
        item->setData(0, kOpensRole, !entry.target.empty());
        // Only parentless items are added to the tree directly; each child comes along with its
        // parent.
        if (parents.empty()) topLevel.append(item);
        parents.push_back(item);
        items_.push_back(item);
    }
    tree_->addTopLevelItems(topLevel);
    // Right-to-left contents change the pane's direction and also move it to the splitter's far
    // side.
    if (rightToLeft) {
        setLayoutDirection(Qt::RightToLeft);
        MoveToRightSide();
    }
    sentence_->hide();
    tree_->show();
}

void ContentsPane::MoveToRightSide() {
    // addWidget moves a widget that is already in the splitter to the end, which is the right
    // side. A stretch factor of 0 leaves any growth to the page.
    if (auto* splitter = qobject_cast<QSplitter*>(parentWidget())) {
        splitter->addWidget(this);
        splitter->setStretchFactor(splitter->indexOf(this), 0);
    }
}

void ContentsPane::ShowSentence(const std::string& sentence) {
    sentence_->setText(QString::fromUtf8(sentence));
    // The sentence stands in place of the tree until the next SetItems.
    tree_->hide();
    sentence_->show();
    Tell(QStringLiteral("sentence\t") + sentence_->text());
}

// Shown, the pane takes the focus; hidden while it has it, it gives the focus to the page.
void ContentsPane::SetShown(bool shown) {
    shown_ = shown;
    // Taken before hiding, because hiding moves the focus away.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    setVisible(shown);
    if (shown) {
        ApplyWidth();
        (tree_->isVisible() ? static_cast<QWidget*>(tree_) : sentence_)->setFocus();
        // Scrolled again because the entry may have been marked while the pane was hidden.
        if (marked_ != nullptr) tree_->scrollToItem(marked_);
    } else if (hadFocus) {
        page_.setFocus();
    }
    Tell(shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
}

int ContentsPane::Width() const {
    // A hidden pane has no real width, so the asked-for one is reported.
    return isVisible() ? width() : width_;
}

void ContentsPane::SetWidth(int width) {
    width_ = width;
    if (isVisible()) ApplyWidth();
    // Makes the splitter ask sizeHint again.
    updateGeometry();
}

QSize ContentsPane::sizeHint() const {
    // Example: width_ 0 gives 240, and width_ 80 gives 120.
    return {std::max(width_ > 0 ? width_ : kOwnWidth, kLeastWidth), QWidget::sizeHint().height()};
}

// The page keeps the rest, and at least half of the width.
void ContentsPane::ApplyWidth() {
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    // Only a splitter that has been laid out and holds just the pane and the page is resized.
    if (splitter == nullptr || splitter->width() <= 0 || splitter->count() != 2) return;
    // Example: a splitter 800 pixels wide with a 6-pixel handle gives a total of 794. A wanted
    // width of 500 is clamped to 397, and the page gets the other 397.
    const int total = splitter->width() - splitter->handleWidth();
    const int wanted =
        std::clamp(sizeHint().width(), kLeastWidth, std::max(kLeastWidth, total / 2));
    // Both slots start with the page's share; the pane's own slot, found by its index, then gets
    // its width, whichever side the pane is on.
    QList<int> sizes = {total - wanted, total - wanted};
    sizes[splitter->indexOf(this)] = wanted;
    splitter->setSizes(sizes);
}

void ContentsPane::MarkItem(std::optional<std::size_t> index) {
    // The old entry loses its bold first, so at most one entry is bold at a time.
    if (marked_ != nullptr) {
        QFont font = marked_->font(0);
        font.setBold(false);
        marked_->setFont(0, font);
    }
    // An absent or out-of-range index leaves nothing marked.
    marked_ = index && *index < items_.size() ? items_[*index] : nullptr;
    if (marked_ == nullptr) {
        tree_->clearSelection();
        Tell(QStringLiteral("marked\t"));
        return;
    }
    QFont font = marked_->font(0);
    font.setBold(true);
    marked_->setFont(0, font);
    tree_->setCurrentItem(marked_);
    tree_->scrollToItem(marked_);
    Tell(QStringLiteral("marked\t") + marked_->text(0));
}

bool ContentsPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter opens the current entry, and the tree never sees the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Open(tree_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A heading that opens nothing opens or closes its branch instead.
void ContentsPane::Open(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    // A heading without a target toggles its branch instead of reporting anything.
    if (!item->data(0, kOpensRole).toBool()) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    opened_(static_cast<std::size_t>(item->data(0, kIndexRole).toULongLong()));
}

}  // namespace folivra
