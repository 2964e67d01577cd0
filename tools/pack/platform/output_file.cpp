#include "output_file.h"

#include <cstdio>
#include <random>

#include "error.h"
#include "file_sync.h"
#include "pack_messages.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

// Creates a new file beside target that did not exist before ("x": fail if it exists), so no
// other file or link is ever written through. A folder at target is refused before any work,
// rather than when the finished file cannot take its place.
fs::path CreateTemporaryBeside(const fs::path& target) {
    std::error_code unknown;
    if (fs::is_directory(target, unknown)) throw Error(messages::IsAFolder(target.string()));
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", random());
        fs::path candidate = target;
        candidate += suffix;
        if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
            std::fclose(file);
            return candidate;
        }
    }
    throw Error(messages::CannotCreateFileBeside(target.string()));
}

// The file's permissions with execute added for owner, group and others where read is set, so
// that the umask decides who may run the program just as it decides who may read it.
fs::perms ExecuteWhereReadable(const fs::path& file) {
    using P = fs::perms;
    const P mode = fs::status(file).permissions();
    P result = mode;
    if ((mode & P::owner_read) != P::none) result |= P::owner_exec;
    if ((mode & P::group_read) != P::none) result |= P::group_exec;
    if ((mode & P::others_read) != P::none) result |= P::others_exec;
    return result;
}

}  // namespace

OutputFile::OutputFile(fs::path target)
    : target_(std::move(target)), temporary_([this] { return CreateTemporaryBeside(target_); }) {
    stream_.open(temporary_.Path(),
                 std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    if (!stream_) {
        std::error_code ignored;
        fs::remove(temporary_.Path(), ignored);
        throw Error(messages::CannotWrite(temporary_.Path().string()));
    }
}

OutputFile::~OutputFile() {
    if (committed_) return;
    stream_.close();
    std::error_code ignored;
    fs::remove(temporary_.Path(), ignored);
}

void OutputFile::Commit(Mode mode) {
    stream_.flush();
    stream_.close();
    // Synced before the rename: after a power loss the target is the old file or the new one,
    // never an empty one.
    const fs::path& temporary = temporary_.Path();
    if (!stream_ || !SyncToDisk(temporary)) {
        throw Error(messages::CannotWriteDiskFull(target_.string()));
    }
    if (mode == Mode::Executable) fs::permissions(temporary, ExecuteWhereReadable(temporary));
    std::error_code renamed;
    fs::rename(temporary, target_, renamed);
    if (renamed) throw Error(messages::CannotWrite(target_.string()) + ": " + renamed.message());
    committed_ = true;
    // The new name is kept too; the file is complete in either case, so a failure is no error.
    SyncToDisk(fs::absolute(target_).parent_path());
}

}  // namespace folivra::pack
