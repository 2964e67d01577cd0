#pragma once

#include <memory>
#include <string>

#include "search_platform.h"

namespace folivra {

class PublicationSearch;

// The publication's search for the reader window: the index is read from the store when it is
// first needed, so a reader who never searches never pays for it.
class SearchEngineAdapter : public ISearchEngine {
  public:
    explicit SearchEngineAdapter(std::string exePath);
    ~SearchEngineAdapter() override;

    SearchAvailability Availability() override;
    std::string UnavailableSentence() override;
    std::vector<SearchResult> Search(const std::string& typed, std::size_t limit) override;

  private:
    PublicationSearch& Loaded();

    std::string exePath_;
    std::unique_ptr<PublicationSearch> search_;
};

}  // namespace folivra
