#include "search_entries.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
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
namespace {

constexpr std::size_t kPagesPerBatch = 16;

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(messages::CouldNotBeOpened(file.string()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

SearchEntry BuildSearchEntry(const std::vector<WriterEntry>& entries, bool leaveOut,
                             const ProgressCallback& progress) {
    if (leaveOut)
        return {ReservedStoreName(kNotSearchableEntry), std::string(kNotSearchableText), {}};
    SearchEntry search{ReservedStoreName(kSearchIndexEntry), {}, {}};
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
    const auto readBatch = [&pages](std::size_t first, std::size_t end) {
        std::vector<IndexablePage> ready;
        ready.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) {
            const WriterEntry& entry = *pages[i];
            ready.push_back(PrepareForIndex(ExtractPageText(
                entry.bytes ? *entry.bytes : ReadWholeFile(entry.source), kDefaultCodePage)));
        }
        return ready;
    };
    const std::size_t ahead = 2 * std::max(1u, std::thread::hardware_concurrency());
    std::deque<std::future<std::vector<IndexablePage>>> batches;
    std::size_t queued = 0;
    SearchIndexBuilder builder;
    for (std::size_t indexed = 0; indexed < pages.size();) {
        while (queued < pages.size() && batches.size() < ahead) {
            const std::size_t end = std::min(queued + kPagesPerBatch, pages.size());
            batches.push_back(std::async(std::launch::async, readBatch, queued, end));
            queued = end;
        }
        for (const IndexablePage& page : batches.front().get()) {
            done += pages[indexed]->size;
            const std::string& storePath = pages[indexed++]->storePath;
            for (const std::string& warning : page.text.warnings) {
                search.warnings.push_back({Severity::Warning, storePath, warning});
            }
            builder.AddPage(storePath, page);
        }
        batches.pop_front();
        if (progress) progress(done, total);
    }
    search.bytes = builder.Finish();
    return search;
}

SearchStatus ReadSearchStatus(const Publication& publication) {
    SearchStatus status;
    if (const auto index = publication.container->FindOwn(kSearchIndexEntry)) {
        status.bytes = static_cast<std::uint64_t>(index->size);
        try {
            const SearchIndex opened(ReadEntry(publication, *index));
            status.pages = opened.PageCount();
            status.state = SearchStatus::State::Present;
        } catch (const Error& error) {
            status.state = SearchStatus::State::Damaged;
            status.problem = error.what();
        }
    } else if (publication.container->FindOwn(kNotSearchableEntry)) {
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
            return status.problem;
        case SearchStatus::State::Missing:
            break;
    }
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
    if (status.state != SearchStatus::State::LeftOut) return findings;
    for (int n = 1; n <= kButtonCount; ++n) {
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
