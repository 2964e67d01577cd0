#include "reader_program.h"

#include "content_scheme.h"
#include "error.h"
#include "pack_messages.h"
#include "project_files.h"
#include "reserved_names.h"
#include "runtime_names.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

// The first of the folders that holds name as found by exists, or an empty path.
template <class Exists>
fs::path FirstFound(const fs::path (&folders)[3], std::string_view name, Exists exists) {
    for (const fs::path& folder : folders) {
        const fs::path candidate = folder / name;
        if (!folder.empty() && exists(candidate)) return candidate;
    }
    return {};
}

bool IsFile(const fs::path& path) {
    return fs::is_regular_file(path);
}

}  // namespace

fs::path FindReaderProgram(const std::string& named) {
    if (!named.empty()) {
        if (!fs::is_regular_file(named)) throw Error(messages::ReaderProgramNotAFile(named));
        return named;
    }
    const fs::path candidates[] = {
        fs::path(RunningExecutablePath()).parent_path(),
        FOLIVRA_INSTALL_BINDIR,
        FOLIVRA_BUILD_READER_DIR,
    };
    fs::path found = FirstFound(candidates, kReaderProgramName, IsFile);
    if (found.empty()) {
        throw Error(messages::NoReaderProgram(kReaderProgramName, FOLIVRA_INSTALL_BINDIR));
    }
    return found;
}

fs::path FindFrontProgram() {
    const fs::path candidates[] = {
        fs::path(RunningExecutablePath()).parent_path(),
        FOLIVRA_INSTALL_RUNTIMEDIR,
        FOLIVRA_BUILD_FRONT_DIR,
    };
    fs::path found = FirstFound(candidates, kFrontProgramName, IsFile);
    if (found.empty()) {
        throw Error(messages::NoFrontProgram(kFrontProgramName, FOLIVRA_INSTALL_RUNTIMEDIR));
    }
    return found;
}

fs::path FindPortableRuntime() {
    const fs::path candidates[] = {
        fs::path(RunningExecutablePath()).parent_path(),
        FOLIVRA_INSTALL_RUNTIMEDIR,
        FOLIVRA_BUILD_RUNTIME_DIR,
    };
    fs::path found = FirstFound(candidates, kPortableRuntimeFolder, [](const fs::path& folder) {
        return IsFile(folder / kManifestEntry) && IsFile(folder / kFilesEntry);
    });
    if (found.empty()) throw Error(messages::NoPortableRuntime(FOLIVRA_INSTALL_RUNTIMEDIR));
    return found;
}

std::vector<WriterEntry> RuntimeEntries(bool portable, const std::string& namedReader) {
    std::vector<WriterEntry> entries;
    auto add = [&entries](std::string_view name, const fs::path& file) {
        entries.push_back({ReservedStoreName(RuntimeEntryName(name)), file, fs::file_size(file)});
    };
    if (portable) {
        if (!namedReader.empty()) throw Error(std::string(messages::kReaderWithPortable));
        const fs::path runtime = FindPortableRuntime();
        add(kManifestEntry, runtime / kManifestEntry);
        add(kFilesEntry, runtime / kFilesEntry);
    } else {
        add(kReaderEntry, FindReaderProgram(namedReader));
    }
    return entries;
}

}  // namespace folivra::pack
