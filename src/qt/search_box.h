#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "search_platform.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QWebEnginePage;

namespace folivra {

// Search across the publication: a text field and a list of results that follows the typing,
// each row the page's title and a snippet with the matching words marked, the best one selected.
// Up and Down move through the rows from the text field, Enter or a click opens one, Esc closes
// the box and nothing else. The reader window's behaviour decides what happens; this shows it.
class SearchBox : public QWidget, public ISearchBox {
    Q_OBJECT
  public:
    // typed reports the text after each change (UTF-8); opened reports the row chosen.
    SearchBox(QWebEnginePage& page, std::function<void(const std::string&)> typed,
              std::function<void(std::size_t)> opened, QWidget* parent = nullptr);

    void Open() override;
    void Close() override;
    void ShowResults(const std::vector<SearchResult>& results) override;
    void ShowSentence(const std::string& sentence) override;
    void MarkOnPage(const std::string& text) override;

    // For tests: told what the box shows ("results\t<n>\t<first title>", "sentence\t<text>").
    void SetObserver(std::function<void(const QString&)> observer) {
        observer_ = std::move(observer);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OpenSelected();
    void Tell(const QString& what) {
        if (observer_) observer_(what);
    }

    QWebEnginePage& page_;
    std::function<void(const std::string&)> typed_;
    std::function<void(std::size_t)> opened_;
    std::function<void(const QString&)> observer_;
    QLineEdit* text_;
    QLabel* status_;
    QListWidget* results_;
};

}  // namespace folivra
