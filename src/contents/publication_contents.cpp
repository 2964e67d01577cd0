/*
 * Loads and checks the contents entry of a publication's container and turns the outcome into a
 * state for the contents pane. ReadContentsEntry decodes the entry and strips links to pages the
 * store lacks; the constructor maps its result or any exception to a State.
 */
#include "publication_contents.h"

#include <exception>

#include "container_file.h"
#include "contents_messages.h"
#include "error.h"
#include "extract.h"
#include "memory_stream.h"

namespace folivra {

ContentsTree ReadContentsEntry(const ContainerFile& container) {
    const auto entry = container.FindOwn(kContentsEntry);
    // An absent or empty entry means no contents, not damage.
    if (!entry || entry->size <= 0) return {};
    if (static_cast<std::uint64_t>(entry->size) > kMaxContentsEntrySize) {
        throw Error(messages::ContentsProblem(messages::kContentsTooLarge));
    }
    container.CheckInStore(*entry);  // before anything is allocated for it
    MemoryStream stream;
    ExtractOwnEntry(container, kContentsEntry, stream);
    ContentsTree tree = DecodeContents(stream.Bytes());
    // A target whose page is absent or empty becomes a plain heading; DropEmptyHeadings then
    // removes headings left grouping nothing.
    for (ContentsEntry& item : tree.entries) {
        if (item.target.empty()) continue;
        const auto page = container.Find(TargetPage(item.target));
        if (!page || page->size == 0) item.target.clear();
    }
    DropEmptyHeadings(tree.entries);
    return tree;
}

PublicationContents::PublicationContents(const std::string& exePath) {
    try {
        const std::shared_ptr<const ContainerFile> container = OpenContainer(exePath);
        tree_ = ReadContentsEntry(*container);
        // LeftOut needs an empty tree and the no-contents mark; otherwise the state stays Missing.
        if (!tree_.entries.empty()) {
            state_ = State::Ready;
        } else if (container->FindOwn(kNoContentsEntry)) {
            state_ = State::LeftOut;
        }
    } catch (const std::exception& error) {
        tree_ = {};
        state_ = State::Damaged;
        problem_ = error.what();
    }
}

std::string PublicationContents::Sentence() const {
    switch (state_) {
        case State::Missing:
        case State::LeftOut:
            return std::string(messages::kContentsMissing);
        case State::Damaged:
            return std::string(messages::kContentsDamaged);
        case State::Ready:
            break;
    }
    return {};
}

}  // namespace folivra
