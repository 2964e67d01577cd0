#include "search_entries.h"

#include <fstream>
#include <iterator>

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

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(messages::CouldNotBeOpened(file.string()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

SearchEntry BuildSearchEntry(const std::vector<WriterEntry>& entries, bool leaveOut) {
    if (leaveOut)
        return {ReservedStoreName(kNotSearchableEntry), std::string(kNotSearchableText), {}};
    SearchEntry search{ReservedStoreName(kSearchIndexEntry), {}, {}};
    SearchIndexBuilder builder;
    for (const WriterEntry& entry : entries) {
        if (!IsSearchablePage(entry.storePath)) continue;
        const PageText text = ExtractPageText(
            entry.bytes ? *entry.bytes : ReadWholeFile(entry.source), kDefaultCodePage);
        for (const std::string& warning : text.warnings) {
            search.warnings.push_back({Severity::Warning, entry.storePath, warning});
        }
        builder.AddPage(entry.storePath, text);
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
