/*
 * Builds the search entry of a publication and reports on the one a publication carries.
 * BuildSearchEntry has BatchReader's worker threads read and parse the searchable pages in batches
 * of sixteen, while the calling thread feeds them in their order to a SearchIndexBuilder; with
 * leaveOut it writes the mark instead. ReadSearchStatus opens a stored index to classify it, and
 * SearchSummary and SearchFindings turn that status into a line of info and check warnings.
 */
#include "search_entries.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "code_page.h"
#include "error.h"
#include "file_index.h"
#include "pack_messages.h"
#include "page_text.h"
#include "reserved_names.h"
#include "search_index.h"
#include "search_messages.h"
#include "search_names.h"
#include "startup_values.h"
#include "text_helpers.h"
#include "toolbar_format.h"
#include "value_conversion.h"

namespace folivra::pack {

// A file that changed meanwhile is the container writer's to report.
std::string ReadWriterEntry(const WriterEntry& entry) {
    if (entry.bytes) return *entry.bytes;
    std::ifstream in(entry.source, std::ios::binary);
    if (!in) throw Error(messages::CouldNotBeOpened(entry.source.string()));
    // Reads at most the size recorded for the entry; a file that has shrunk gives fewer bytes,
    // with no error here.
    std::string bytes(static_cast<std::size_t>(entry.size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

namespace {

constexpr std::size_t kPagesPerBatch = 16;

using Batch = std::vector<IndexablePage>;

// Reads batches of pages on worker threads, one per core, at most `ahead` batches beyond the one
// the indexer takes next, and hands them over in their order.
class BatchReader {
  public:
    BatchReader(std::size_t batches, std::size_t ahead, std::function<Batch(std::size_t)> read)
        : batches_(batches), ahead_(ahead), read_(std::move(read)) {
        // Starts one worker per core, but never more than there are batches and never fewer than
        // one. With no batches, that one worker finds nothing to do and returns.
        const std::size_t workers = std::min<std::size_t>(
            std::max(1u, std::thread::hardware_concurrency()), std::max<std::size_t>(1, batches));
        for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
    }
    ~BatchReader() {
        {
            const std::lock_guard lock(mutex_);
            // Setting stop_ under the lock makes waiting workers return. A worker in the middle of
            // a read finishes its batch first, and the join waits for it.
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }
    BatchReader(const BatchReader&) = delete;
    BatchReader& operator=(const BatchReader&) = delete;

    // Waits for the batch after the last one taken; throws what reading it threw.
    Batch TakeNext() {
        std::unique_lock lock(mutex_);
        // Batches finish out of order, so this waits until the one due next is in done_. Calling
        // it more times than there are batches would wait forever.
        changed_.wait(lock, [&] { return done_.count(taken_) > 0; });
        auto node = done_.extract(taken_++);
        // Taking a batch moves the read-ahead window, so workers waiting on it are woken.
        changed_.notify_all();
        // A batch's failure is rethrown at its turn, so an error surfaces in page order.
        if (node.mapped().failure) std::rethrow_exception(node.mapped().failure);
        return std::move(node.mapped().pages);
    }

  private:
    struct Done {
        Batch pages;
        std::exception_ptr failure;
    };

    void Work() {
        for (;;) {
            std::size_t batch = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(
                    lock, [&] { return stop_ || next_ >= batches_ || next_ < taken_ + ahead_; });
                if (stop_ || next_ >= batches_) return;
                batch = next_++;
            }
            Done done;
            try {
                // Reading runs outside the lock so workers parse in parallel; any exception is
                // stored for TakeNext.
                done.pages = read_(batch);
            } catch (...) {
                done.failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                done_.emplace(batch, std::move(done));
            }
            changed_.notify_all();
        }
    }

    const std::size_t batches_;
    const std::size_t ahead_;
    const std::function<Batch(std::size_t)> read_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;   // the next batch a worker starts
    std::size_t taken_ = 0;  // batches the indexer took
    // Holds finished batches by their number until they are taken.
    std::map<std::size_t, Done> done_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

std::string SearchEntryPath(bool leaveOut) {
    return ReservedStoreName(leaveOut ? kNotSearchableEntry : kSearchIndexEntry);
}

SearchEntry BuildSearchEntry(const std::vector<WriterEntry>& entries, bool leaveOut,
                             const ProgressCallback& progress) {
    SearchEntry search;
    if (leaveOut) {
        search.parts.own = kNotSearchableText;
        search.parts.pieces = {search.parts.own};
        return search;
    }
    std::vector<const WriterEntry*> pages;
    std::uint64_t total = 0;
    for (const WriterEntry& entry : entries) {
        if (!IsSearchablePage(entry.storePath)) continue;
        pages.push_back(&entry);
        total += entry.size;
    }
    std::uint64_t done = 0;
    // Pages are read, parsed and compressed in batches on every core, a bounded way ahead,
    // while this thread indexes them in their order.
    const std::size_t batches = (pages.size() + kPagesPerBatch - 1) / kPagesPerBatch;
    // The reader is declared after pages, which its reading function uses by reference. It is
    // therefore destroyed, and its workers joined, first.
    BatchReader reader(batches, 2 * std::max(1u, std::thread::hardware_concurrency()),
                       [&pages](std::size_t batch) {
                           const std::size_t first = batch * kPagesPerBatch;
                           const std::size_t end = std::min(first + kPagesPerBatch, pages.size());
                           Batch ready;
                           ready.reserve(end - first);
                           for (std::size_t i = first; i < end; ++i) {
                               ready.push_back(PrepareForIndex(
                                   ExtractPageText(ReadWriterEntry(*pages[i]), kDefaultCodePage)));
                           }
                           return ready;
                       });
    search.index = std::make_unique<SearchIndexBuilder>();
    SearchIndexBuilder& builder = *search.index;
    for (std::size_t indexed = 0; indexed < pages.size();) {
        for (const IndexablePage& page : reader.TakeNext()) {
            // Batches keep page order, so the running count indexed pairs each parsed page with
            // its entry.
            done += pages[indexed]->size;
            const std::string& storePath = pages[indexed++]->storePath;
            for (const std::string& warning : page.text.warnings) {
                search.warnings.push_back({Severity::Warning, storePath, warning});
            }
            // A redirect page keeps its warnings and is counted, but is not indexed.
            if (page.text.redirect) {
                ++search.redirects;
                continue;
            }
            builder.AddPage(storePath, page);
        }
        // Progress is reported once per batch, in bytes of the pages read so far.
        if (progress) progress(done, total);
    }
    search.parts = builder.Complete();
    return search;
}

SearchStatus ReadSearchStatus(const Publication& publication) {
    SearchStatus status;
    if (const auto index = publication.container->FindOwn(kSearchIndexEntry)) {
        status.bytes = static_cast<std::uint64_t>(index->size);
        std::string entry;
        try {
            entry = ReadEntry(publication, *index);
            const SearchIndex opened(entry);
            status.pages = opened.PageCount();
            status.state = SearchStatus::State::Present;
        } catch (const DamagedEntry&) {
            status.state = SearchStatus::State::Damaged;
            status.problem = messages::SearchIndexProblem(messages::kIndexBlocksDamaged);
        } catch (const Error& error) {
            // A failing entry whose format number is set and differs from this build's is another
            // format; anything else counts as damage.
            const std::uint32_t version = SearchEntryVersion(entry);
            status.state = version != 0 && version != kSearchFormatVersion
                               ? SearchStatus::State::OtherFormat
                               : SearchStatus::State::Damaged;
            status.problem = error.what();
        }
    } else if (publication.container->FindOwn(kNotSearchableEntry)) {
        // With neither entry, the state stays at its default.
        status.state = SearchStatus::State::LeftOut;
    }
    return status;
}

std::string SearchSummary(const SearchStatus& status) {
    switch (status.state) {
        case SearchStatus::State::Present:
            return messages::SearchIndexSummary(status.pages, status.bytes);
        case SearchStatus::State::LeftOut:
            return std::string(messages::kSearchSummaryLeftOut);
        case SearchStatus::State::Damaged:
        case SearchStatus::State::OtherFormat:
            return status.problem;
        case SearchStatus::State::Missing:
            break;
    }
    // Missing, and any value outside the enum, fall through to this message.
    return std::string(messages::kSearchSummaryMissing);
}

std::vector<CheckFinding> SearchFindings(const SearchStatus& status,
                                         const SettingsDocument& settings) {
    std::vector<CheckFinding> findings;
    if (status.state == SearchStatus::State::Missing) {
        findings.push_back({Severity::Warning, "search", std::string(messages::kNoSearchIndex)});
    }
    if (status.state == SearchStatus::State::Damaged) {
        findings.push_back({Severity::Warning, "search",
                            Utf8ToAnsi(messages::DamagedSearchIndex(status.problem))});
    }
    if (status.state == SearchStatus::State::OtherFormat) {
        findings.push_back(
            {Severity::Warning, "search",
             Utf8ToAnsi(messages::SearchIndexOtherFormat(status.problem, kSearchFormatVersion))});
    }
    // Only a left-out index can leave a search button with nothing to search.
    if (status.state != SearchStatus::State::LeftOut) return findings;
    for (int n = 1; n <= kButtonCount; ++n) {
        // A button counts when its first field is true and its third holds the search command's
        // code. Each such button gets its own warning.
        if (!IsTrue(ButtonField(settings, n, 1))) continue;
        try {
            if (StrToInt(ButtonField(settings, n, 3)) !=
                static_cast<std::int32_t>(CommandCode::SearchPublication)) {
                continue;
            }
        } catch (const Error&) {
            continue;  // the settings check reports it
        }
        findings.push_back({Severity::Warning, "BUTTON" + std::to_string(n),
                            std::string(messages::kSearchButtonWithoutSearch)});
    }
    return findings;
}

}  // namespace folivra::pack
