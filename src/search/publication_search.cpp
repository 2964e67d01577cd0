#include "publication_search.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "container_file.h"
#include "extract.h"
#include "memory_stream.h"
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

// Reads an entry at any place, as the index reads its blocks. The key that unscrambles a byte
// depends on every stored byte before it; the container remembers it every MiB, which would make
// each block read walk half a MiB on average. This remembers it every 64 KiB of the entry as it
// passes them, so that a block costs about its own size: the first read deep into the entry
// walks the bytes before it once, at memory speed.
class KeyedReader {
  public:
    KeyedReader(std::shared_ptr<const ContainerFile> container, IndexEntry entry)
        : container_(std::move(container)),
          entry_(std::move(entry)),
          keys_{container_->KeyAt(entry_, 0)} {}

    void Read(std::uint64_t offset, std::size_t count, char* target) {
        const std::uint64_t step = offset / kStep;
        while (keys_.size() <= step) {
            const std::uint64_t at = (keys_.size() - 1) * kStep;
            keys_.push_back(container_->ReadEntry(entry_, at, kStep, keys_.back(), Scratch(kStep)));
        }
        std::uint16_t key = keys_[step];
        const std::uint64_t at = step * kStep;
        if (at < offset) key = container_->ReadEntry(entry_, at, offset - at, key, Scratch(kStep));
        container_->ReadEntry(entry_, offset, count, key, target);
        container_->CheckUnchanged();  // the keys came from this file's bytes
    }

  private:
    static constexpr std::uint64_t kStep = 64 * 1024;
    char* Scratch(std::size_t size) {
        if (scratch_.size() < size) scratch_.resize(size);
        return scratch_.data();
    }

    std::shared_ptr<const ContainerFile> container_;
    IndexEntry entry_;
    std::vector<std::uint16_t> keys_;  // at 0, kStep, 2 kStep… of the entry, as far as known
    std::vector<char> scratch_;
};

}  // namespace

PublicationSearch::PublicationSearch(const std::string& exePath) {
    try {
        container_ = OpenContainer(exePath);
        const auto entry = container_->FindOwn(kSearchIndexEntry);
        if (entry && entry->size > 0) {
            container_->CheckInStore(*entry);  // before anything is allocated for it
            // The index reads its blocks as searches need them, for as long as it lasts.
            auto reader = std::make_shared<KeyedReader>(container_, *entry);
            index_ = std::make_unique<SearchIndex>(
                static_cast<std::uint64_t>(entry->size),
                [reader](std::uint64_t offset, std::size_t count, char* target) {
                    reader->Read(offset, count, target);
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
