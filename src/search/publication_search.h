#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search_index.h"

namespace folivra {

class ContainerFile;

// The search of one publication as the reader uses it: the index entry read from the store into
// memory and checked, then searched. A publication without a usable index is not an error here:
// State says why, and Sentence() says it to the reader.
class PublicationSearch {
  public:
    enum class State { Ready, LeftOut, Missing, Damaged };

    // Reads the publication's search entries; never throws.
    explicit PublicationSearch(const std::string& exePath);
    ~PublicationSearch();

    // Damaged also once a block of the index that a search read did not match its digest.
    State Availability() const;
    // For Damaged: what is wrong, as verify and check say it.
    const std::string& Problem() const { return problem_; }
    // The one sentence the search box shows when the state is not Ready, in UTF-8.
    std::string Sentence() const;

    // The best pages for the typed UTF-8 text, at most limit, each a page the store holds.
    std::vector<SearchHit> Search(std::string_view typed, std::size_t limit) const;

  private:
    std::shared_ptr<const ContainerFile> container_;
    std::unique_ptr<SearchIndex> index_;
    State state_ = State::Missing;
    std::string problem_;
};

// The first word marked in a snippet, or "" when none is.
std::string FirstMarkedWord(std::string_view snippet);

}  // namespace folivra
