#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "contents_entries.h"
#include "error.h"
#include "file_index.h"
#include "flash_player_entries.h"
#include "output_file.h"
#include "pack_messages.h"
#include "pack_source.h"
#include "progress_bar.h"
#include "project_files.h"
#include "publication_check.h"
#include "publication_id.h"
#include "reader_program.h"
#include "search_entries.h"
#include "search_messages.h"
#include "settings_document.h"
#include "settings_file.h"
#include "source_folder.h"
#include "writer.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

struct PackProject {
    fs::path root;
    fs::path output;
    fs::path settingsFile;
    fs::path idFile;
    std::string id;
    bool idIsNew = false;
    std::string basePath;
};

PackProject Project(const Arguments& parsed, const fs::path& output) {
    PackProject project;
    const fs::path source = parsed.positional[0];
    if (!fs::is_directory(source)) throw Error(messages::IsNotAFolder(source.string()));
    project.root = fs::canonical(source);
    project.output = fs::weakly_canonical(fs::absolute(output));
    if (IsInside(project.output, project.root)) {
        throw Error(messages::OutputInsideSource(project.output.string()));
    }
    project.settingsFile = parsed.Has("--settings") ? fs::path(parsed.Value("--settings"))
                                                    : project.root / kSettingsFileName;
    project.idFile = project.root / kIdFileName;
    // The kept id stays unless the author names another; a new or changed id is kept only once
    // the publication has been written.
    const std::optional<std::string> kept =
        parsed.Has("--id") ? std::nullopt : ReadIdFile(project.idFile);
    project.id = parsed.Has("--id") ? NormalizedPublicationId(parsed.Value("--id"))
                                    : kept.value_or(NewPublicationId());
    project.idIsNew = parsed.Has("--id") || !kept;
    project.basePath = parsed.Has("--base-path") ? BasePathOf(parsed.Value("--base-path"))
                                                 : DefaultBasePath(project.root);
    return project;
}

struct PackEntries {
    std::vector<WriterEntry> entries;
    std::size_t hiddenSkipped = 0;
};

// The settings document first, under the publication id, then the folder's files by name. The
// converted settings stay in memory: they may hold the exit password, so no copy goes to the disk.
PackEntries Entries(const PackProject& project, const std::string& settings) {
    std::vector<fs::path> excluded = {project.root / kSettingsFileName, project.idFile};
    std::error_code ignored;
    excluded.push_back(fs::weakly_canonical(project.settingsFile, ignored));
    SourceFiles collected = CollectSourceFiles(project.root, excluded, OtherItems::Refuse);
    PackEntries pack{{InMemoryEntry(project.id, settings)}, collected.hiddenSkipped};
    std::vector<std::string> storePaths = {project.id};
    for (SourceFile& file : collected.files) {
        storePaths.push_back(file.storePath);
        pack.entries.push_back({std::move(file.storePath), std::move(file.file), file.size});
    }
    CheckDistinctKeys(project.basePath, storePaths);
    return pack;
}

// Refuses a settings document that would stop the reader at start-up, unless forced; returns the
// warnings (and forced errors) for the caller to print.
std::vector<CheckFinding> CheckSettingsDocument(const std::string& settings,
                                                const std::string& basePath,
                                                const std::vector<WriterEntry>& entries,
                                                bool force) {
    SettingsDocument document;
    document.LoadFromText(settings);
    const std::vector<CheckFinding> findings =
        CheckSettings(document, StoreOfFiles(basePath, entries));
    if (HasErrors(findings) && !force) {
        const auto first =
            std::find_if(findings.begin(), findings.end(),
                         [](const CheckFinding& f) { return f.severity == Severity::Error; });
        throw Error(messages::ReaderWouldStop(AnsiToUtf8(FormatFinding(*first))));
    }
    return findings;
}

// The Flash player's entries when the publication carries it: where the site holds a movie, or
// when the author asks for it. A movie left without it gets a warning.
std::vector<WriterEntry> PlayerEntries(const Arguments& parsed,
                                       const std::vector<WriterEntry>& entries,
                                       std::vector<CheckFinding>& findings) {
    const bool wanted = parsed.Has("--flash-player");
    const bool refused = parsed.Has("--no-flash-player");
    if (wanted && refused) throw Error(std::string(messages::kBothFlashPlayerOptions));
    const std::vector<std::string> movies =
        refused || !wanted ? FlashMovies(entries) : std::vector<std::string>{};
    if (wanted || (!refused && !movies.empty())) return FlashPlayerEntries(FindFlashPlayer());
    if (!movies.empty()) {
        // The store path is 8-bit text already, as a finding's reason is.
        findings.push_back({Severity::Warning, "Flash player",
                            messages::MovieWithoutPlayer(movies.front(), movies.size() - 1)});
    }
    return {};
}

}  // namespace

PackedPublication PackSourceFolder(const Arguments& parsed, const fs::path& output) {
    const PackProject project = Project(parsed, output);
    const std::string settings = SettingsDocumentText(
        ReadSettingsBytes(project.settingsFile, messages::kWriteTheSettings), project.settingsFile);
    const fs::path front = FindFrontProgram();
    const std::vector<WriterEntry> runtime =
        RuntimeEntries(parsed.Has("--portable"), parsed.Value("--reader"));

    OutputFile out(project.output);
    auto [entries, hiddenSkipped] = Entries(project, settings);
    PackedPublication packed;
    packed.findings =
        CheckSettingsDocument(settings, project.basePath, entries, parsed.Has("--force"));
    const std::size_t authorFiles = entries.size() - 1;
    const std::vector<WriterEntry> player = PlayerEntries(parsed, entries, packed.findings);
    SettingsDocument document;
    document.LoadFromText(settings);
    ContentsPack contents = BuildContentsEntry(entries, document, parsed.Has("--no-contents"));
    for (CheckFinding& warning : contents.warnings) packed.findings.push_back(std::move(warning));

    // The author's files and the runtime go to their places in the publication while the pages
    // are indexed; the index (or the mark that there is none) comes last, from memory.
    const bool leaveOut = parsed.Has("--no-search");
    std::vector<WriterEntry> stored = entries;
    stored.insert(stored.end(), runtime.begin(), runtime.end());
    stored.insert(stored.end(), player.begin(), player.end());
    stored.push_back(std::move(contents.entry));
    ContainerWriter writer(out.Stream(), front, project.basePath, PublicationSignature(project.id),
                           std::move(stored), SearchEntryPath(leaveOut));
    ProgressBar indexing("Indexing");
    SearchEntry search = BuildSearchEntry(
        entries, leaveOut,
        [&](std::uint64_t done, std::uint64_t total) { indexing.Update(done, total); });
    indexing.Finish();
    for (CheckFinding& warning : search.warnings) packed.findings.push_back(std::move(warning));

    ProgressBar bar("Writing ");
    writer.Finish(search.parts.pieces,
                  [&](std::uint64_t written, std::uint64_t total) { bar.Update(written, total); });
    bar.Finish();
    out.Commit(OutputFile::Mode::Executable);
    if (project.idIsNew) WriteIdFile(project.idFile, project.id);
    packed.summary =
        messages::PackedSummary(project.output.string(), authorFiles, project.id, hiddenSkipped);
    packed.summary += messages::RedirectsNotIndexed(search.redirects);
    return packed;
}

int CommandPack(const std::vector<std::string>& args) {
    return Guarded("pack", [&] {
        const Arguments parsed = ParseArguments(args, OptionsOf("pack"), 1, 1);
        if (!parsed.Has("-o")) throw Error(std::string(messages::kNameTheOutput));
        const PackedPublication packed = PackSourceFolder(parsed, parsed.Value("-o"));
        for (const CheckFinding& finding : packed.findings) {
            std::cerr << AnsiToUtf8(FormatFinding(finding)) << '\n';
        }
        std::cout << packed.summary << '\n';
        return 0;
    });
}

}  // namespace folivra::pack
