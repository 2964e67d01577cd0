#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the reader window needs to show the publication's contents beside the page: the contents
// themselves and a pane to show them in.
namespace folivra {

// One entry of the contents in the tree's order: its level (0 at the top), the store path it
// opens in the code page (with "#" and a fragment when it points into a page; "" for a heading
// that only groups entries) and its title in UTF-8.
struct ContentsItem {
    std::int32_t depth = 0;
    std::string target;
    std::string title;
};

enum class ContentsAvailability { Ready, LeftOut, Unusable };

class IContentsSource {
  public:
    virtual ~IContentsSource() = default;
    // The first call reads the contents.
    virtual ContentsAvailability Availability() = 0;
    // Why there are no contents, in one sentence in UTF-8 (only when Unusable).
    virtual std::string UnavailableSentence() = 0;
    // Only when Ready: every entry opens a file that the publication holds, or groups some.
    virtual const std::vector<ContentsItem>& Items() = 0;
    virtual bool RightToLeft() = 0;
};

class IContentsPane {
  public:
    virtual ~IContentsPane() = default;
    // The tree, once, before the pane is first shown; the pane's side follows the writing.
    virtual void SetItems(const std::vector<ContentsItem>& items, bool rightToLeft) = 0;
    // The pane says this instead of a tree.
    virtual void ShowSentence(const std::string& sentence) = 0;
    virtual void SetShown(bool shown) = 0;
    virtual bool Shown() const = 0;
    // The pane's width in pixels; 0 leaves the pane its own.
    virtual int Width() const = 0;
    virtual void SetWidth(int width) = 0;
    // Marks the entry (an index into the items) as the one on screen and scrolls it into view;
    // nothing marks none.
    virtual void MarkItem(std::optional<std::size_t> index) = 0;
};

}  // namespace folivra
