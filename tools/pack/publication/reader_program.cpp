/*
 * Locates the programs and data a publication carries besides the author's files: the packed
 * reader, the front program and the portable runtime. Each is searched for beside the running
 * program, then in the install folder, then in the build tree. RuntimeEntries chooses between the
 * portable runtime, a reader named by hand and the found packed reader, and turns the choice into
 * writer entries.
 */
#include "reader_program.h"

#include <fstream>
#include <iterator>

#include "content_scheme.h"
#include "error.h"
#include "messages.h"
#include "pack_messages.h"
#include "packed_file.h"
#include "project_files.h"
#include "reserved_names.h"
#include "runtime_names.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

constexpr int kNamedReaderLevel = 3;

// The first of the folders that holds name as found by exists, or an empty path.
template <class Exists>
fs::path FirstFound(const fs::path (&folders)[3], std::string_view name, Exists exists) {
    for (const fs::path& folder : folders) {
        const fs::path candidate = folder / name;
        // Empty folders are skipped rather than searched as the current folder. The first hit
        // wins, so a copy beside the running program comes before an installed one.
        if (!folder.empty() && exists(candidate)) return candidate;
    }
    return {};
}

bool IsFile(const fs::path& path) {
    return fs::is_regular_file(path);
}

}  // namespace

fs::path FindPackedReader() {
    const fs::path candidates[] = {
        fs::path(RunningExecutablePath()).parent_path(),
        FOLIVRA_INSTALL_RUNTIMEDIR,
        FOLIVRA_BUILD_READER_DIR,
    };
    fs::path found = FirstFound(candidates, kPackedReaderName, IsFile);
    if (found.empty()) {
        throw Error(messages::NoReaderProgram(kPackedReaderName, FOLIVRA_INSTALL_RUNTIMEDIR));
    }
    return found;
}

WriterEntry NamedReaderEntry(const std::string& named) {
    if (!fs::is_regular_file(named)) throw Error(messages::ReaderProgramNotAFile(named));
    std::ifstream in(named, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A read that stopped for any reason other than the end of the file is an error; bytes already
    // in packed form are kept as they are.
    if (!in.good() && !in.eof()) throw Error(messages::CouldNotBeOpened(named));
    const std::string name = ReservedStoreName(RuntimeEntryName(kReaderEntry));
    if (LooksPacked(bytes)) return InMemoryEntry(name, std::move(bytes));
    // Quickly: a program named by hand is for trying out, not for sending.
    return InMemoryEntry(name, PackBytes(bytes, kNamedReaderLevel));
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
        // A runtime folder counts only when both its manifest and its files entry are regular
        // files.
        return IsFile(folder / kManifestEntry) && IsFile(folder / kFilesEntry);
    });
    if (found.empty()) throw Error(messages::NoPortableRuntime(FOLIVRA_INSTALL_RUNTIMEDIR));
    return found;
}

std::vector<WriterEntry> RuntimeEntries(bool portable, const std::string& namedReader) {
    std::vector<WriterEntry> entries;
    // add stores a file found on disk, with its size taken now; only a named reader is read into
    // memory.
    auto add = [&entries](std::string_view name, const fs::path& file) {
        entries.push_back({ReservedStoreName(RuntimeEntryName(name)), file, fs::file_size(file)});
    };
    if (portable) {
        // A portable runtime and a named reader cannot be combined.
        if (!namedReader.empty()) throw Error(std::string(messages::kReaderWithPortable));
        const fs::path runtime = FindPortableRuntime();
        add(kManifestEntry, runtime / kManifestEntry);
        add(kFilesEntry, runtime / kFilesEntry);
    } else if (!namedReader.empty()) {
        entries.push_back(NamedReaderEntry(namedReader));
    } else {
        add(kReaderEntry, FindPackedReader());
    }
    return entries;
}

}  // namespace folivra::pack
