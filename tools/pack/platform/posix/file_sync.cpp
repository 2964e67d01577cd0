/*
 * Opens the path read-only, fsyncs it and reports false if the open, the sync or the close fails.
 */
#include "file_sync.h"

#include <fcntl.h>
#include <unistd.h>

namespace folivra::pack {

bool SyncToDisk(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

}  // namespace folivra::pack
