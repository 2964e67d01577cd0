#include <algorithm>
#include <iostream>
#include <set>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "contents_entries.h"
#include "entry_paths.h"
#include "error.h"
#include "file_index.h"
#include "flash_player_entries.h"
#include "json_output.h"
#include "pack_messages.h"
#include "publication_id.h"
#include "publication_reader.h"
#include "runtime_facts.h"
#include "search_entries.h"
#include "search_index.h"
#include "search_messages.h"

namespace folivra::pack {

namespace {

// The reader compares lookup keys byte for byte with keys it makes itself (LookupKey): a key
// that the rule would change is never found.
bool IsLookupKeyForm(const std::string& key) {
    return LookupKey("", key) == key;
}

// An entry that does not match the block hashes, with the offset of each damaged block.
struct DamagedEntryReport {
    IndexEntry entry;
    std::vector<std::uint64_t> blocks;
};

// Reads the entry whole, which checks every block against the block hash list when there is one.
// A damaged entry is then checked block by block, so that every damaged block is named.
void CheckEntryBytes(const Publication& publication, const IndexEntry& entry,
                     std::vector<std::string>& problems, std::vector<DamagedEntryReport>& damaged) {
    try {
        ReadEntry(publication, entry);
    } catch (const DamagedEntry&) {
        DamagedEntryReport report{entry, publication.container->DamagedBlocks(entry)};
        problems.push_back(messages::EntryDamaged(AnsiToUtf8(entry.key), entry.position,
                                                  report.blocks,
                                                  publication.container->HashBlockSize()));
        damaged.push_back(std::move(report));
    } catch (const std::exception& error) {
        problems.push_back(error.what());
    }
}

// What a writer must produce beyond what the reader needs: a publication id, one line per key,
// every key in lookup-key form under the base path, a settings document, readable entries whose
// bytes match the block hashes, and the last entry ending exactly where the trailer begins.
std::vector<std::string> Problems(const Publication& publication, const SearchStatus& search,
                                  std::vector<DamagedEntryReport>& damaged) {
    std::vector<std::string> problems;
    try {
        NormalizedPublicationId(publication.id);
    } catch (const std::exception&) {
        problems.push_back(
            messages::SignatureHoldsNoId(AnsiToUtf8(publication.trailer.SignatureText())));
    }
    const std::string prefix = LookupKey(publication.basePath, "");
    std::set<std::string> keys;
    std::int64_t end =
        std::int64_t{publication.trailer.StoreOffset} + publication.trailer.IndexSize;
    for (const IndexEntry& entry : publication.entries) {
        const std::string key = AnsiToUtf8(entry.key);
        if (!keys.insert(entry.key).second) problems.push_back(messages::EntryListedTwice(key));
        if (!IsLookupKeyForm(entry.key)) {
            problems.push_back(messages::EntryNotInLookupKeyForm(key));
        }
        if (entry.key.compare(0, prefix.size(), prefix) != 0) {
            problems.push_back(messages::EntryNotUnderBasePath(key));
        }
        CheckEntryBytes(publication, entry, problems, damaged);
        end = entry.position + entry.size;
    }
    if (!keys.count(LookupKey(publication.basePath, publication.id))) {
        problems.push_back(messages::NoSettingsEntry(AnsiToUtf8(publication.id)));
    }
    // The reader it carries: its runtime's data must match the digest it names.
    for (std::string& problem : RuntimeProblems(*publication.container)) {
        problems.push_back(std::move(problem));
    }
    for (std::string& problem : FlashPlayerProblems(*publication.container)) {
        problems.push_back(std::move(problem));
    }
    // The index as the reader checks it before searching; a publication without one is sound.
    if (search.state == SearchStatus::State::Damaged) problems.push_back(search.problem);
    // The contents as the reader checks them before showing them.
    if (auto contents = ContentsEntryProblem(publication)) problems.push_back(std::move(*contents));
    const auto trailerStart = static_cast<std::int64_t>(publication.TrailerStart());
    if (end != trailerStart) {
        problems.push_back(messages::EntriesEndBeforeTrailer(end, trailerStart));
    }
    return problems;
}

// What the reader can use but extract --all would not write as named: entries that share a
// file name once in UTF-8. Names extract refuses outright are left to extract.
std::vector<std::string> Warnings(const Publication& publication, const SearchStatus& search) {
    const std::string prefix = LookupKey(publication.basePath, "");
    std::set<std::string> seen;
    std::vector<std::string> keys;
    for (const IndexEntry& entry : publication.entries) {
        if (!seen.insert(entry.key).second) continue;
        try {
            EntryPathComponents(entry.key, prefix);
            keys.push_back(entry.key);
        } catch (const Error&) {
        }
    }
    std::vector<std::string> warnings;
    for (const NameClash& clash : PlanExtraction(keys, prefix).clashes) {
        warnings.push_back(clash.message);
    }
    if (search.state == SearchStatus::State::OtherFormat) {
        warnings.push_back(messages::SearchIndexOtherFormat(search.problem, kSearchFormatVersion));
    }
    if (!publication.container->BlockListProblem().empty()) {
        warnings.push_back(publication.container->BlockListProblem());
    }
    return warnings;
}

// One line for the block hash list: how much it checked, that there is none, or why it is not
// used.
std::string BlockHashSummary(const Publication& publication) {
    const ContainerFile& container = *publication.container;
    if (container.HasBlockList()) {
        const auto listed =
            std::count_if(publication.entries.begin(), publication.entries.end(),
                          [&](const IndexEntry& entry) { return container.IsListed(entry); });
        return messages::BlockHashesChecked(static_cast<std::size_t>(listed));
    }
    if (!container.BlockListProblem().empty()) return container.BlockListProblem();
    return std::string(messages::kNoBlockHashes);
}

Json DamagedJson(const std::vector<DamagedEntryReport>& damaged, std::uint32_t blockSize) {
    Json list = Json::array();
    for (const DamagedEntryReport& report : damaged) {
        list.push_back({{"key", AnsiToUtf8(report.entry.key)},
                        {"position", report.entry.position},
                        {"size", report.entry.size},
                        {"damagedBlocks", report.blocks},
                        {"blockSize", blockSize}});
    }
    return list;
}

}  // namespace

int CommandVerify(const std::vector<std::string>& args) {
    const bool json = WantsJson(args);
    return GuardedJson("verify", json, [&] {
        const Arguments parsed = ParseArguments(args, OptionsOf("verify"), 1, 1);
        const Publication publication = OpenPublication(parsed.positional[0]);
        // The index is read and opened once, as the reader would.
        const SearchStatus search = ReadSearchStatus(publication);
        std::vector<DamagedEntryReport> damaged;
        const std::vector<std::string> problems = Problems(publication, search, damaged);
        const std::vector<std::string> warnings = Warnings(publication, search);
        if (json) {
            PrintJson({{"publication", publication.path},
                       {"ok", problems.empty()},
                       {"entries", publication.entries.size()},
                       {"publicationId", AnsiToUtf8(publication.id)},
                       {"search", SearchSummary(search)},
                       {"blockHashes", BlockHashSummary(publication)},
                       {"damaged", DamagedJson(damaged, publication.container->HashBlockSize())},
                       {"problems", problems},
                       {"warnings", warnings}});
        } else {
            for (const std::string& problem : problems) std::cout << problem << '\n';
            for (const std::string& warning : warnings) {
                std::cout << messages::Warning(warning) << '\n';
            }
        }
        if (!problems.empty()) {
            const std::string more =
                problems.size() > 1 ? messages::MoreProblems(problems.size() - 1) : "";
            return Fail("verify", publication.path + ": " + problems.front() + more);
        }
        if (!json) {
            std::cout << "Search: " << SearchSummary(search) << '\n';
            std::cout << "Block hashes: " << BlockHashSummary(publication) << '\n';
            std::cout << messages::VerifiedOk(publication.path, publication.entries.size(),
                                              AnsiToUtf8(publication.id))
                      << '\n';
        }
        return 0;
    });
}

}  // namespace folivra::pack
