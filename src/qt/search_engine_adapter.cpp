#include "search_engine_adapter.h"

#include "publication_search.h"
#include "search_query.h"

namespace folivra {

SearchEngineAdapter::SearchEngineAdapter(std::string exePath) : exePath_(std::move(exePath)) {}

SearchEngineAdapter::~SearchEngineAdapter() = default;

PublicationSearch& SearchEngineAdapter::Loaded() {
    if (!search_) search_ = std::make_unique<PublicationSearch>(exePath_);
    return *search_;
}

SearchAvailability SearchEngineAdapter::Availability() {
    switch (Loaded().Availability()) {
        case PublicationSearch::State::Ready:
            return SearchAvailability::Ready;
        case PublicationSearch::State::LeftOut:
            return SearchAvailability::LeftOut;
        case PublicationSearch::State::Missing:
        case PublicationSearch::State::Damaged:
            break;
    }
    return SearchAvailability::Unusable;
}

std::string SearchEngineAdapter::UnavailableSentence() {
    return Loaded().Sentence();
}

// The match to mark on the page is the first word the snippet marks, as the page writes it;
// without one (a match in the title only), the first word typed.
std::vector<SearchResult> SearchEngineAdapter::Search(const std::string& typed, std::size_t limit) {
    std::vector<SearchResult> results;
    const std::vector<std::string> terms = BuildSearchQuery(typed).terms;
    for (SearchHit& hit : Loaded().Search(typed, limit)) {
        std::string match = FirstMarkedWord(hit.snippet);
        if (match.empty() && !terms.empty()) match = terms.front();
        results.push_back(
            {std::move(hit.storePath), std::move(hit.title), std::move(hit.snippet), match});
    }
    return results;
}

}  // namespace folivra
