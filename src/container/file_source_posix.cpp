// The container file on POSIX systems: one descriptor, read with pread so that threads never
// share a file position.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string_view>

#include "byte_source.h"
#include "error.h"
#include "messages.h"

namespace folivra {
namespace {

// The nanosecond part of the modification time lets a same-size rewrite within one second still
// count as a change.
FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

}  // namespace

bool IdentityOfPath(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    // Anything other than a regular file, such as a folder or a device, gives false.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    identity = IdentityOf(info);
    return true;
}

std::string FileNameForMessages(const std::string& path) {
    constexpr std::string_view kDescriptors = "/proc/self/fd/";
    // Only paths under /proc/self/fd/ are resolved, so the message names the real file rather than
    // the descriptor link.
    if (path.compare(0, kDescriptors.size(), kDescriptors) != 0) return path;
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink writes no terminating zero, so its length builds the string. A failed call, or a
    // target that fills the whole buffer and may be cut off, falls back to the given path.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return path;
    return std::string(target, static_cast<std::size_t>(length));
}

// A folder opens on some systems but holds no bytes; it counts as unreadable.
FileSource::FileSource(const std::string& path) {
    descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (descriptor_ < 0 || fstat(descriptor_, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The descriptor is closed before the throw so that a failed open leaks nothing.
        if (descriptor_ >= 0) close(descriptor_);
        throw Error(messages::CouldNotBeOpened(FileNameForMessages(path)));
    }
    identity_ = IdentityOf(info);
}

FileSource::~FileSource() {
    close(descriptor_);
}

bool FileSource::Changed() const {
    struct stat info {};
    // If fstat fails, the file counts as changed.
    return fstat(descriptor_, &info) != 0 || !(IdentityOf(info) == identity_);
}

bool FileSource::ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) {
    constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    while (n > 0) {
        // An offset above the largest off_t would turn negative in the cast, so the read fails
        // instead.
        if (offset > kMaxOffset) return false;
        const ssize_t got = pread(descriptor_, target, n, static_cast<off_t>(offset));
        // A read interrupted by a signal is retried at the same offset. Short reads go round the
        // loop until all n bytes are in place.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // an error, or the file ended early
        const auto count = static_cast<std::uint64_t>(got);
        target += count;
        offset += count;
        n -= count;
    }
    return true;
}

}  // namespace folivra
