#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the reader window needs to search the whole publication: the publication's search and a
// search box to show it in. Texts here are UTF-8, not the code page: what a reader types and
// what pages hold may be in any script.
namespace folivra {

// One page found: its store path (in the code page, as a link names it), its title and a short
// snippet (UTF-8), and the first matching word as the page holds it, for marking on the page.
struct SearchResult {
    std::string storePath;
    std::string title;
    std::string snippet;  // matching words between '\x02' and '\x03'
    std::string match;
};

enum class SearchAvailability { Ready, LeftOut, Unusable };

class ISearchEngine {
  public:
    virtual ~ISearchEngine() = default;
    // Asked each time the box opens; the first call may load the index.
    virtual SearchAvailability Availability() = 0;
    // Why there is no search, in one sentence (only when not Ready).
    virtual std::string UnavailableSentence() = 0;
    // The best pages for the text as typed, best first, each one the publication holds.
    virtual std::vector<SearchResult> Search(const std::string& typed, std::size_t limit) = 0;
};

class ISearchBox {
  public:
    virtual ~ISearchBox() = default;
    // Shows the box with the text field ready for typing; what was typed before stays.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // The results, the first one selected; an empty list says that nothing was found.
    virtual void ShowResults(const std::vector<SearchResult>& results) = 0;
    // The box says this instead of results and takes no typing.
    virtual void ShowSentence(const std::string& sentence) = 0;
    // Marks the first occurrence of the text on the page on screen, as the find bar does.
    virtual void MarkOnPage(const std::string& text) = 0;
};

}  // namespace folivra
