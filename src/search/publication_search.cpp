#include "publication_search.h"

#include <cstdint>
#include <exception>

#include "container_file.h"
#include "extract.h"
#include "memory_stream.h"
#include "scrambler.h"
#include "search_messages.h"
#include "search_names.h"

namespace folivra {
namespace {

// Search asks the index for a few more rows than it shows, so that a row naming a page the store
// lacks can be passed over.
constexpr std::size_t kSpareRows = 4;

std::string OwnEntryBytes(const ContainerFile& container, std::string_view name) {
    MemoryStream stream;
    if (!ExtractOwnEntry(container, name, stream)) return {};
    return stream.TakeBytes();
}

}  // namespace

PublicationSearch::PublicationSearch(const std::string& exePath) {
    try {
        container_ = OpenContainer(exePath);
        const auto entry = container_->FindOwn(kSearchIndexEntry);
        if (entry && entry->size > 0) {
            container_->CheckInStore(*entry);  // before anything is allocated for it
            // The index reads its blocks as searches need them, for as long as it lasts; each
            // block is stored from the initial key, the header and list from the entry's start.
            index_ = std::make_unique<SearchIndex>(
                static_cast<std::uint64_t>(entry->size),
                [container = container_, entry = *entry](std::uint64_t offset, std::size_t count,
                                                         char* target, KeyAtStart start) {
                    const std::uint16_t key = start == KeyAtStart::Initial
                                                  ? scrambler::kInitialKey
                                                  : container->KeyAt(entry, offset);
                    container->ReadEntry(entry, offset, count, key, target);
                    container->CheckUnchanged();
                });
            state_ = State::Ready;
        } else if (!OwnEntryBytes(*container_, kNotSearchableEntry).empty()) {
            state_ = State::LeftOut;
        }
    } catch (const std::exception& error) {
        index_.reset();
        state_ = State::Damaged;
        problem_ = error.what();
    }
}

PublicationSearch::~PublicationSearch() = default;

PublicationSearch::State PublicationSearch::Availability() const {
    return index_ && index_->Damaged() ? State::Damaged : state_;
}

std::string PublicationSearch::Sentence() const {
    switch (Availability()) {
        case State::LeftOut:
            return std::string(messages::kSearchLeftOut);
        case State::Missing:
            return std::string(messages::kSearchMissing);
        case State::Damaged:
            return std::string(messages::kSearchDamaged);
        case State::Ready:
            break;
    }
    return {};
}

std::vector<SearchHit> PublicationSearch::Search(std::string_view typed, std::size_t limit) const {
    if (!index_) return {};
    std::vector<SearchHit> hits = index_->Search(typed, limit + kSpareRows);
    std::erase_if(hits, [&](const SearchHit& hit) {
        try {
            const auto entry = container_->Find(hit.storePath);
            return !entry || entry->size == 0;
        } catch (const std::exception&) {
            return true;
        }
    });
    if (hits.size() > limit) hits.resize(limit);
    return hits;
}

std::string FirstMarkedWord(std::string_view snippet) {
    const std::size_t start = snippet.find(kMarkStart);
    if (start == std::string_view::npos) return {};
    const std::size_t end = snippet.find(kMarkEnd, start + 1);
    return std::string(snippet.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
}

}  // namespace folivra
