/*
 * Builds the SettingsSource that info and check inspect, from one of three kinds of path.
 * LoadSettingsSource picks the kind. A folder supplies its folivra.settings. A regular file with a
 * container trailer and the product signature is opened as a publication. Any other regular file
 * must pass IsSettingsText and is taken as the settings document of the folder that holds it.
 * FromPublication takes the document, search status, store and contents findings from the
 * publication. FromSourceFolder decodes the document, reads the id file, derives the base path and
 * collects files as pack would, skipping sockets and pipes.
 */
#include "settings_source.h"

#include <filesystem>
#include <memory>

#include "contents_entries.h"
#include "error.h"
#include "file_index.h"
#include "pack_messages.h"
#include "project_files.h"
#include "publication_id.h"
#include "publication_reader.h"
#include "settings_file.h"
#include "source_folder.h"
#include "trailer.h"

namespace folivra::pack {
namespace {

namespace fs = std::filesystem;

bool LooksLikePublication(const fs::path& file) {
    std::error_code error;
    // With an error_code, file_size returns the largest uintmax_t on failure, which passes the
    // size test, so error must be checked as well. A file too small for a trailer is never read.
    if (fs::file_size(file, error) < TContainerTrailer::kSize || error) return false;
    TContainerTrailer trailer;
    ReadContainerTrailer(file.string(), trailer);
    // A file with a trailer-sized tail but no product signature is not a publication; it goes on
    // to the settings-text test.
    return IsProductSignature(trailer.SignatureText());
}

// The files of a publication by store path (their keys without the base path), read as stored.
std::vector<CheckFinding> PublicationContentsFindings(const Publication& publication,
                                                      const SettingsDocument& settings) {
    std::vector<CheckFinding> findings;
    if (auto problem = ContentsEntryProblem(publication)) {
        findings.push_back({Severity::Warning, "contents", *problem});
    }
    // LookupKey with an empty store path gives the key prefix of the base path; entries outside it
    // are skipped.
    const std::string prefix = LookupKey(publication.basePath, "");
    std::vector<std::string> storePaths;
    std::vector<const IndexEntry*> entries;
    for (const IndexEntry& entry : publication.entries) {
        // storePaths and entries are filled together, so the index the contents builder passes to
        // readFile picks the matching entry.
        if (entry.key.compare(0, prefix.size(), prefix) != 0) continue;
        storePaths.push_back(entry.key.substr(prefix.size()));
        entries.push_back(&entry);
    }
    for (CheckFinding& finding : ContentsPageFindings(settings, storePaths, [&](std::size_t i) {
             return ReadEntry(publication, *entries.at(i));
         })) {
        findings.push_back(std::move(finding));
    }
    return findings;
}

SettingsSource FromPublication(const std::string& path) {
    const auto publication = std::make_shared<const Publication>(OpenPublication(path));
    SettingsSource source;
    source.id = publication->id;
    source.basePath = publication->basePath;
    source.settings.Load(path, publication->id);
    // A publication without a document under its id is recorded as an error finding rather than
    // thrown, so the rest of the check still runs.
    if (source.settings.Lines().empty()) {
        source.findings.push_back(
            {Severity::Error, "publication", messages::NoSettingsUnderId(publication->id)});
    }
    source.search = ReadSearchStatus(*publication);
    source.inStore = StoreOfPublication(publication->container);
    source.contents = PublicationContentsFindings(*publication, source.settings);
    return source;
}

// The folder's files as pack would store them; what pack would refuse to store (a socket, a
// pipe) is passed over, since the check is about the settings.
SettingsSource FromSourceFolder(const fs::path& folder, const fs::path& settingsFile,
                                const std::string& settingsBytes) {
    // CollectSourceFiles compares the excluded paths with paths under the canonical root, so they
    // are built from root here.
    const fs::path root = fs::canonical(folder);
    const fs::path idFile = root / kIdFileName;
    SettingsSource source;
    source.settings.LoadFromText(SettingsDocumentText(settingsBytes, settingsFile));
    // With no id file, id stays "".
    if (const auto id = ReadIdFile(idFile)) source.id = *id;
    // A folder whose name cannot be a base path is still checked; pack names the problem.
    try {
        source.basePath = DefaultBasePath(root);
    } catch (const Error&) {
        source.basePath.clear();
    }
    const SourceFiles collected = CollectSourceFiles(
        root, {root / kSettingsFileName, idFile, fs::canonical(settingsFile)}, OtherItems::Skip);
    std::vector<WriterEntry> files;
    for (const SourceFile& file : collected.files) {
        files.push_back({file.storePath, file.file, file.size});
    }
    source.inStore = StoreOfFiles("", files);
    std::vector<std::string> storePaths;
    for (const WriterEntry& file : files) storePaths.push_back(file.storePath);
    source.contents = ContentsPageFindings(
        source.settings, storePaths, [&](std::size_t i) { return ReadWriterEntry(files.at(i)); });
    return source;
}

}  // namespace

SettingsSource LoadSettingsSource(const std::string& path) {
    const fs::path given(path);
    // is_directory follows links, so a link to a folder is treated as that folder.
    if (fs::is_directory(given)) {
        const fs::path settingsFile = given / kSettingsFileName;
        // A folder without folivra.settings throws from ReadSettingsBytes.
        return FromSourceFolder(given, settingsFile, ReadSettingsBytes(settingsFile));
    }
    if (!fs::is_regular_file(given)) throw Error(messages::NeitherPublicationNorFolder(path));
    if (LooksLikePublication(given)) return FromPublication(path);
    // A damaged publication, or a program, is no settings file either: its folder is not scanned.
    const std::string bytes = ReadSettingsBytes(given);
    if (!IsSettingsText(bytes)) {
        throw Error(messages::NeitherPublicationNorSettings(path));
    }
    // absolute comes first, so a bare file name such as "x.settings" gets the current folder
    // rather than an empty parent.
    return FromSourceFolder(fs::absolute(given).parent_path(), given, bytes);
}

}  // namespace folivra::pack
