#include <exception>

#include "content_scheme.h"
#include "content_url.h"
#include "page_list.h"
#include "reader_controller.h"

namespace folivra {

void ReaderController::AttachSearch(ISearchEngine& engine, ISearchBox& box) {
    searchEngine_ = &engine;
    searchBox_ = &box;
}

// The shortcut works in every publication that was not packed without search, toolbar or not:
// search shows nothing that the pages do not already show.
void ReaderController::OnSearchShortcut() {
    if (Closed() || searchEngine_ == nullptr) return;
    if (searchEngine_->Availability() == SearchAvailability::LeftOut) return;
    OpenSearch();
}

void ReaderController::OpenSearch() {
    if (searchEngine_ == nullptr) return;
    searchBox_->Open();
    if (searchEngine_->Availability() != SearchAvailability::Ready) {
        searchBox_->ShowSentence(searchEngine_->UnavailableSentence());
    }
}

void ReaderController::SearchTextChanged(const std::string& typed) {
    if (Closed() || searchEngine_ == nullptr) return;
    if (searchEngine_->Availability() != SearchAvailability::Ready) return;
    searchResults_ = searchEngine_->Search(typed, kShownSearchResults);
    searchBox_->ShowResults(searchResults_);
}

// The page opens as a link would open it, so the caption, the page number and the history follow
// as usual; the match is marked once the page is complete. A page already on screen is not asked
// for again (a link to it would be cancelled): the match is marked at once.
void ReaderController::OpenSearchResult(std::size_t row) {
    if (Closed() || searchEngine_ == nullptr || row >= searchResults_.size()) return;
    const SearchResult result = searchResults_[row];
    searchBox_->Close();
    const std::string url = ContentUrl(result.storePath);
    try {
        if (platform_.browser.HasDocument() &&
            PagePath(platform_.browser.LocationURL(), settings_) == PagePath(url, settings_)) {
            searchBox_->MarkOnPage(result.match);
            return;
        }
        pendingSearchMark_ = result.match;
        platform_.browser.Navigate(url);
    } catch (const std::exception& error) {
        pendingSearchMark_.clear();
        ShowError(error.what());
    }
}

void ReaderController::MarkPendingSearchMatch() {
    if (pendingSearchMark_.empty() || searchBox_ == nullptr) return;
    const std::string text = std::move(pendingSearchMark_);
    pendingSearchMark_.clear();
    searchBox_->MarkOnPage(text);
}

}  // namespace folivra
