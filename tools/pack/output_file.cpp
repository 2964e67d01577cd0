#include "output_file.h"

#include <cstdio>
#include <random>

#include "error.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

// Creates a new file beside target that did not exist before ("x": fail if it exists), so no
// other file or link is ever written through.
fs::path CreateTemporaryBeside(const fs::path& target) {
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
    throw Error("cannot create a file beside " + target.string());
}

}  // namespace

OutputFile::OutputFile(fs::path target)
    : target_(std::move(target)), temporary_(CreateTemporaryBeside(target_)) {
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!stream_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        throw Error("cannot write " + temporary_.string());
    }
}

OutputFile::~OutputFile() {
    if (committed_) return;
    stream_.close();
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

void OutputFile::Commit(fs::perms permissions) {
    stream_.flush();
    stream_.close();
    if (!stream_) throw Error("cannot write " + target_.string() + " (is the disk full?)");
    fs::permissions(temporary_, permissions);
    fs::rename(temporary_, target_);
    committed_ = true;
}

}  // namespace folivra::pack
