#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "contents_platform.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace folivra {

// The publication's contents beside the page: a tree that screen readers know as "Contents".
// Up and Down move, Left and Right close and open a branch, a letter goes to the next entry that
// begins with it, Enter or a click opens an entry. The entry of the page on screen is selected
// and kept in view. The reader window's behaviour decides what happens; this shows it.
class ContentsPane : public QWidget, public IContentsPane {
    Q_OBJECT
  public:
    // opened reports the entry chosen (its index among the items); page takes the focus back when
    // the pane is hidden while it has it.
    ContentsPane(QWidget& page, std::function<void(std::size_t)> opened, QWidget* parent = nullptr);

    void SetItems(const std::vector<ContentsItem>& items, bool rightToLeft) override;
    void ShowSentence(const std::string& sentence) override;
    void SetShown(bool shown) override;
    bool Shown() const override { return shown_; }
    int Width() const override;
    void SetWidth(int width) override;
    void MarkItem(std::optional<std::size_t> index) override;

    QTreeWidget& Tree() const { return *tree_; }
    // Beside the page the pane starts at the width asked for, or its own.
    QSize sizeHint() const override;
    // For tests: told what the pane shows ("marked\t<title>", "sentence\t<text>").
    void SetObserver(std::function<void(const QString&)> observer) {
        observer_ = std::move(observer);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Open(QTreeWidgetItem* item);
    void ApplyWidth();
    void MoveToRightSide();
    void Tell(const QString& what) {
        if (observer_) observer_(what);
    }

    QWidget& page_;
    std::function<void(std::size_t)> opened_;
    std::function<void(const QString&)> observer_;
    QTreeWidget* tree_;
    QLabel* sentence_;
    std::vector<QTreeWidgetItem*> items_;
    QTreeWidgetItem* marked_ = nullptr;
    bool shown_ = false;
    int width_ = 0;  // asked for; 0 leaves the pane its own
};

}  // namespace folivra
