/*
 * Reads the publication's contents only on the first call that needs them, through Loaded, and
 * converts them for the pane. The entries become ContentsItem values once, and the four loading
 * states map onto the pane's three availabilities.
 */
#include "contents_source_adapter.h"

#include "publication_contents.h"

namespace folivra {

ContentsSourceAdapter::ContentsSourceAdapter(std::string exePath) : exePath_(std::move(exePath)) {}

ContentsSourceAdapter::~ContentsSourceAdapter() = default;

PublicationContents& ContentsSourceAdapter::Loaded() {
    // Later calls reuse the first load, whatever its state, so items_ is filled only once.
    if (contents_) return *contents_;
    contents_ = std::make_unique<PublicationContents>(exePath_);
    const std::vector<ContentsEntry>& entries = contents_->Tree().entries;
    items_.reserve(entries.size());
    for (const ContentsEntry& entry : entries) {
        items_.push_back({entry.depth, entry.target, entry.title});
    }
    return *contents_;
}

ContentsAvailability ContentsSourceAdapter::Availability() {
    switch (Loaded().Availability()) {
        case PublicationContents::State::Ready:
            return ContentsAvailability::Ready;
        case PublicationContents::State::LeftOut:
            return ContentsAvailability::LeftOut;
        case PublicationContents::State::Missing:
        // Missing and Damaged both fall through to Unusable.
        case PublicationContents::State::Damaged:
            break;
    }
    return ContentsAvailability::Unusable;
}

std::string ContentsSourceAdapter::UnavailableSentence() {
    return Loaded().Sentence();
}

const std::vector<ContentsItem>& ContentsSourceAdapter::Items() {
    Loaded();
    return items_;
}

bool ContentsSourceAdapter::RightToLeft() {
    return Loaded().Tree().rightToLeft;
}

}  // namespace folivra
