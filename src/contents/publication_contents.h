#pragma once

#include <memory>
#include <string>

#include "contents_tree.h"

// The contents of one publication as the reader shows them: the entry read from the store and
// checked, every entry opening a file that the store holds. A publication without usable contents
// is not an error here: Availability says why, and Sentence() says it to the reader.
namespace folivra {

class ContainerFile;

class PublicationContents {
  public:
    enum class State { Ready, LeftOut, Missing, Damaged };

    // Reads the publication's contents entries; never throws.
    explicit PublicationContents(const std::string& exePath);

    State Availability() const { return state_; }
    // For Damaged: what is wrong, as verify and check say it.
    const std::string& Problem() const { return problem_; }
    // The one sentence the contents pane shows instead of a tree, in UTF-8 ("" when Ready).
    std::string Sentence() const;
    const ContentsTree& Tree() const { return tree_; }

  private:
    ContentsTree tree_;
    State state_ = State::Missing;
    std::string problem_;
};

// The publication's contents entry checked as the reader checks it, with targets that the store
// lacks made plain headings; throws Error for a damaged entry.
ContentsTree ReadContentsEntry(const ContainerFile& container);

}  // namespace folivra
