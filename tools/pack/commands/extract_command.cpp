#include <filesystem>
#include <iostream>
#include <optional>
#include <set>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "entry_paths.h"
#include "error.h"
#include "output_file.h"
#include "pack_messages.h"
#include "publication_reader.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& file, const std::string& bytes) {
    OutputFile out(file);
    out.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.Commit(OutputFile::Mode::Normal);
}

// The first index line of the key wins, as in the reader; an entry of 0 bytes extracts as an
// empty file.
IndexEntry FindEntry(const Publication& publication, const std::string& storePathUtf8) {
    std::optional<IndexEntry> entry = publication.container->FirstLineOf(Utf8ToAnsi(storePathUtf8));
    if (!entry) throw Error(messages::NoSuchEntry(storePathUtf8));
    return std::move(*entry);
}

// Creates each folder of the entry's path under root, refusing to go through a link or a file.
fs::path PrepareTarget(const fs::path& root, const std::vector<std::string>& components) {
    fs::path path = root;
    for (std::size_t i = 0; i < components.size(); ++i) {
        path /= components[i];
        const fs::file_status status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            throw Error(messages::ExtractThroughLink(path.string()));
        }
        const bool last = i + 1 == components.size();
        if (last) {
            if (fs::is_directory(status)) throw Error(messages::IsAFolder(path.string()));
        } else if (!fs::exists(status)) {
            fs::create_directory(path);
        } else if (!fs::is_directory(status)) {
            throw Error(messages::IsNotAFolder(path.string()));
        }
    }
    return path;
}

// Every name is chosen before the first file is written: two entries that would share a file
// keep both, the later one under a numbered name with a warning, so no entry silently replaces
// another.
int ExtractAll(const Publication& publication, const fs::path& root) {
    std::set<std::string> seen;
    std::vector<const IndexEntry*> entries;
    std::vector<std::string> keys;
    for (const IndexEntry& entry : publication.entries) {
        if (!seen.insert(entry.key).second) continue;  // the reader never reaches a repeated key
        entries.push_back(&entry);
        keys.push_back(entry.key);
    }
    const ExtractionPlan plan = PlanExtraction(keys, LookupKey(publication.basePath, ""));
    for (const NameClash& clash : plan.clashes) {
        std::cerr << messages::Warning(clash.message) << '\n';
    }
    fs::create_directories(root);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        WriteFile(PrepareTarget(root, plan.paths[i]), ReadEntry(publication, *entries[i]));
    }
    return 0;
}

}  // namespace

int CommandExtract(const std::vector<std::string>& args) {
    return Guarded("extract", [&] {
        const Arguments parsed = ParseArguments(args, OptionsOf("extract"), 1, 2);
        const Publication publication = OpenPublication(parsed.positional[0]);
        if (parsed.Has("--all")) {
            if (parsed.positional.size() != 1 || !parsed.Has("-o")) {
                throw Error(std::string(messages::kAllTakesNoStorePath));
            }
            return ExtractAll(publication, parsed.Value("-o"));
        }
        if (parsed.positional.size() != 2) throw Error(std::string(messages::kNameTheStorePath));
        const std::string bytes =
            ReadEntry(publication, FindEntry(publication, parsed.positional[1]));
        if (parsed.Has("-o")) {
            WriteFile(parsed.Value("-o"), bytes);
        } else {
            std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            std::cout.flush();
            if (!std::cout) throw Error(std::string(messages::kCannotWriteStandardOutput));
        }
        return 0;
    });
}

}  // namespace folivra::pack
