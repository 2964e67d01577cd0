/*
 * Implements the check command: gathers findings about a settings document from several sources,
 * then reports them as text or as JSON along with an exit status. The loaded source brings its own
 * findings and contents findings. CheckSettings, three probes that apply only to publications and,
 * when present, the search index add more. Each probe reopens the path itself and swallows Error,
 * so a source folder or settings file gets nothing from them. Findings are printed in the order
 * they were gathered.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

#include "arguments.h"
#include "check_report.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "error.h"
#include "flash_player_entries.h"
#include "json_output.h"
#include "pack_messages.h"
#include "publication_check.h"
#include "publication_reader.h"
#include "runtime_facts.h"
#include "settings_source.h"

namespace folivra::pack {

namespace {

// Finding text is held in the ANSI code page, so it is converted to UTF-8 for the JSON document.
Json FindingsJson(const std::vector<CheckFinding>& findings) {
    Json list = Json::array();
    for (const CheckFinding& finding : findings) {
        list.push_back({{"severity", finding.severity == Severity::Error ? "error" : "warning"},
                        {"where", AnsiToUtf8(finding.where)},
                        {"reason", AnsiToUtf8(finding.reason)}});
    }
    return list;
}

// A small publication opens only where Qt 6 WebEngine is installed: worth a word to an author
// who sends it to readers whose systems are unknown.
std::optional<CheckFinding> SmallPublicationFinding(const std::string& path) {
    // Only a regular file can be a publication, so a source folder gets no finding and is never
    // opened.
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    try {
        const std::optional<RuntimeFacts> facts =
            ReadRuntimeFacts(*OpenPublication(path).container);
        // With no runtime facts, or with a portable runtime, the reader does not rely on the
        // system's Qt, so there is nothing to report.
        if (!facts || facts->portable) return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
    return CheckFinding{Severity::Warning, "reader", std::string(messages::kSmallPublication)};
}

// A publication whose movies cannot play: it holds a Flash movie but no player.
std::optional<CheckFinding> MovieWithoutPlayerFinding(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    try {
        const Publication publication = OpenPublication(path);
        if (CarriedFlashPlayer(*publication.container)) return std::nullopt;
        const std::vector<std::string> movies = FlashMovies(*publication.container);
        if (movies.empty()) return std::nullopt;
        // The first movie is named and the rest are counted: with three movies the message gets
        // the first name and 2.
        return CheckFinding{Severity::Warning, "Flash player",
                            messages::MovieWithoutPlayer(movies.front(), movies.size() - 1)};
    } catch (const Error&) {
        return std::nullopt;  // a settings file, or a damaged player that verify names
    }
}

// A publication whose bytes cannot be checked: packed before block hashes, or with a list that
// cannot be used.
std::optional<CheckFinding> BlockHashFinding(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    try {
        const Publication publication = OpenPublication(path);
        if (publication.container->HasBlockList()) return std::nullopt;
        const std::string& problem = publication.container->BlockListProblem();
        // An empty problem means the list is simply absent; otherwise the container's own reason
        // for rejecting the list is reported.
        return CheckFinding{Severity::Warning, "block hashes",
                            problem.empty() ? std::string(messages::kNoBlockHashList) : problem};
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace

// Every finding that is not an error counts as a warning. An empty list prints the no-problems
// line instead of the counts.
void PrintCheckReport(const std::vector<CheckFinding>& findings, std::ostream& out) {
    std::size_t errors = 0;
    for (const CheckFinding& finding : findings) {
        out << AnsiToUtf8(FormatFinding(finding)) << '\n';
        if (finding.severity == Severity::Error) ++errors;
    }
    const std::size_t warnings = findings.size() - errors;
    if (findings.empty()) {
        out << messages::kNoProblemsFound << '\n';
    } else {
        out << messages::FindingCounts(errors, warnings) << '\n';
    }
}

// Prints every finding, then a summary; the status is 1 when any finding is an error.
int CommandCheck(const std::vector<std::string>& args) {
    const bool json = WantsJson(args);
    return GuardedJson("check", json, [&] {
        // Exactly one positional argument is accepted: a publication, a source folder or a
        // settings file.
        const Arguments parsed = ParseArguments(args, OptionsOf("check"), 1, 1);
        const SettingsSource source = LoadSettingsSource(parsed.positional[0]);
        std::vector<CheckFinding> findings = source.findings;
        for (CheckFinding& finding : CheckSettings(source.settings, source.inStore)) {
            findings.push_back(std::move(finding));
        }
        if (auto small = SmallPublicationFinding(parsed.positional[0])) {
            findings.push_back(std::move(*small));
        }
        if (auto movie = MovieWithoutPlayerFinding(parsed.positional[0])) {
            findings.push_back(std::move(*movie));
        }
        if (auto hashes = BlockHashFinding(parsed.positional[0])) {
            findings.push_back(std::move(*hashes));
        }
        if (source.search) {
            for (CheckFinding& finding : SearchFindings(*source.search, source.settings)) {
                findings.push_back(std::move(finding));
            }
        }
        for (const CheckFinding& finding : source.contents) findings.push_back(finding);
        // Errors are counted here and not taken from PrintCheckReport, because the JSON output and
        // the exit status both need the count.
        const std::size_t errors = static_cast<std::size_t>(
            std::count_if(findings.begin(), findings.end(),
                          [](const CheckFinding& f) { return f.severity == Severity::Error; }));
        if (json) {
            PrintJson({{"findings", FindingsJson(findings)},
                       {"errors", errors},
                       {"warnings", findings.size() - errors}});
        } else {
            PrintCheckReport(findings, std::cout);
        }
        // Warnings alone leave the status at 0.
        return errors > 0 ? 1 : 0;
    });
}

}  // namespace folivra::pack
