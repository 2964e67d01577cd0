/*
 * Finds the reader program to pack in front of the store. A path given by name must be a regular
 * file; otherwise the first candidate folder that holds kReaderProgramName wins.
 */
#include "reader_program.h"

#include "content_scheme.h"
#include "error.h"
#include "pack_messages.h"
#include "project_files.h"

namespace folivra::pack {

namespace fs = std::filesystem;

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
    // Folders are tried in order, and an empty one is skipped.
    for (const fs::path& folder : candidates) {
        const fs::path program = folder / kReaderProgramName;
        if (!folder.empty() && fs::is_regular_file(program)) return program;
    }
    throw Error(messages::NoReaderProgram(kReaderProgramName, FOLIVRA_INSTALL_BINDIR));
}

}  // namespace folivra::pack
