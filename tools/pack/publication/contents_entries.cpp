/*
 * Makes the contents entry that pack stores, and the contents findings that check reports.
 * BuildContentsEntry either stores a fixed placeholder entry or builds the contents tree from the
 * store's files and encodes it, turning builder warnings into findings. ContentsPageFindings runs
 * the same builder for check, but only when CONTENTSPAGE is set. ContentsEntryProblem tries to
 * read a publication's stored contents entry and returns the error text if that fails.
 */
#include "contents_entries.h"

#include <exception>

#include "code_page.h"
#include "contents_builder.h"
#include "contents_tree.h"
#include "publication_contents.h"
#include "reserved_names.h"
#include "search_entries.h"

namespace folivra::pack {
namespace {

// Findings are in the code page; a character it cannot hold is shown as "?".
std::string FindingText(const std::string& utf8) {
    // When every character fits, the text is converted as a whole; otherwise the fallback below
    // shows even the characters that would fit as "?".
    if (CanEncode(utf8)) return Utf8ToAnsi(utf8);
    std::string text;
    // ASCII bytes are kept, each lead byte (C0 or more) becomes one "?" and continuation bytes are
    // dropped, so "é" (C3 A9) gives a single "?".
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else if (byte >= 0xC0) {
            text += '?';
        }
    }
    return text;
}

std::vector<CheckFinding> Findings(const std::vector<ContentsWarning>& warnings) {
    std::vector<CheckFinding> findings;
    for (const ContentsWarning& warning : warnings) {
        // The warning's store path is the finding's subject, so each finding names the file it
        // concerns.
        findings.push_back({Severity::Warning, warning.storePath, FindingText(warning.text)});
    }
    return findings;
}

}  // namespace

ContentsPack BuildContentsEntry(const std::vector<WriterEntry>& entries,
                                const SettingsDocument& settings, bool leaveOut) {
    // A left-out contents entry gets a fixed placeholder text and no findings.
    if (leaveOut) {
        return {InMemoryEntry(ReservedStoreName(kNoContentsEntry), std::string(kNoContentsText)),
                {}};
    }
    std::vector<std::string> storePaths;
    std::vector<const WriterEntry*> files;
    // The index the builder passes to the lambda points into files, which lines up with
    // storePaths, not with entries.
    for (std::size_t i = 1; i < entries.size(); ++i) {  // entry 0: the settings document
        storePaths.push_back(entries[i].storePath);
        files.push_back(&entries[i]);
    }
    const BuiltContents built = BuildContents(
        {settings, storePaths, [&](std::size_t i) { return ReadWriterEntry(*files.at(i)); }});
    return {InMemoryEntry(ReservedStoreName(kContentsEntry), EncodeContents(built.tree)),
            Findings(built.warnings)};
}

std::vector<CheckFinding> ContentsPageFindings(
    const SettingsDocument& settings, const std::vector<std::string>& storePaths,
    const std::function<std::string(std::size_t)>& readFile) {
    // With no contents page set, nothing is built and no file is read.
    if (settings.Value("CONTENTSPAGE").empty()) return {};
    return Findings(BuildContents({settings, storePaths, readFile}).warnings);
}

std::optional<std::string> ContentsEntryProblem(const Publication& publication) {
    // Any std::exception from reading the entry becomes its text; a readable entry gives no
    // problem.
    try {
        ReadContentsEntry(*publication.container);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

}  // namespace folivra::pack
