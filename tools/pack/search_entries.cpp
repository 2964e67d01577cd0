/*
 * Builds the search entry of a publication and reads it back. BuildSearchEntry either returns the
 * not-searchable mark, or reads each searchable page's file, extracts its text and feeds a
 * SearchIndexBuilder whose finished bytes become the entry. ReadSearchStatus looks both entries up
 * in an opened publication and opens the index to count its pages. SearchSummary and
 * SearchFindings turn that status into a line of text or into check findings.
 */
#include "search_entries.h"

#include <fstream>
#include <iterator>

#include "code_page.h"
#include "error.h"
#include "file_index.h"
#include "messages.h"
#include "page_text.h"
#include "search_index.h"
#include "search_messages.h"
#include "search_names.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra::pack {
namespace {

// The button command code that SearchFindings looks for.
constexpr std::int32_t kSearchCommand = 15;

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(messages::CouldNotBeOpened(file.string()));
    // Reads the whole file as raw bytes.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const IndexEntry* EntryAt(const Publication& publication, std::string_view storePath) {
    // Matches on the lookup key made from the base path. The first match decides, and a match of
    // size zero or less counts as absent.
    const std::string key = LookupKey(publication.basePath, storePath);
    for (const IndexEntry& entry : publication.entries) {
        if (entry.key == key) return entry.size > 0 ? &entry : nullptr;
    }
    return nullptr;
}

}  // namespace

SearchEntry BuildSearchEntry(const std::vector<WriterEntry>& entries, bool leaveOut) {
    if (leaveOut)
        return {std::string(kNotSearchableStorePath), std::string(kNotSearchableText), {}};
    SearchEntry search{std::string(kSearchIndexStorePath), {}, {}};
    SearchIndexBuilder builder;
    for (const WriterEntry& entry : entries) {
        if (!IsSearchablePage(entry.storePath)) continue;
        // Each page is read from its source file on disk and decoded with the default code page.
        // Each text warning becomes a warning finding named by the page's store path.
        const PageText text = ExtractPageText(ReadWholeFile(entry.source), kDefaultCodePage);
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
    // The index wins over the mark when both are present; with neither, the state stays Missing.
    if (const IndexEntry* index = EntryAt(publication, kSearchIndexStorePath)) {
        status.bytes = static_cast<std::uint64_t>(index->size);
        try {
            // Opening parses the index. An Error marks it Damaged and keeps its message, while
            // bytes is already set from the entry size.
            const SearchIndex opened(ReadEntry(publication, *index));
            status.pages = opened.PageCount();
            status.state = SearchStatus::State::Present;
        } catch (const Error& error) {
            status.state = SearchStatus::State::Damaged;
            status.problem = error.what();
        }
    } else if (EntryAt(publication, kNotSearchableStorePath) != nullptr) {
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
        // Missing leaves the switch and returns the missing summary.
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
    // The button check applies only to a publication whose index was left out.
    if (status.state != SearchStatus::State::LeftOut) return findings;
    for (int n = 1; n <= 12; ++n) {
        const std::string key = "BUTTON" + std::to_string(n);
        const std::string value = settings.Value(key);
        // Only shown buttons, those with a true field 1, whose field 3 is the search command give
        // a warning.
        if (!IsTrue(FieldAt(value, '|', 1))) continue;
        try {
            if (StrToInt(FieldAt(value, '|', 3)) != kSearchCommand) continue;
        } catch (const Error&) {
            continue;  // the settings check reports it
        }
        findings.push_back(
            {Severity::Warning, key, std::string(messages::kSearchButtonWithoutSearch)});
    }
    return findings;
}

}  // namespace folivra::pack
