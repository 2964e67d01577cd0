#include "runtime_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "container_file.h"
#include "front_messages.h"
#include "runtime_data.h"

namespace folivra {
namespace {

constexpr const char* kListName = ".folivra-files";

[[noreturn]] void Unusable(const std::string& what, int error) {
    throw CacheUnusable(what + ": " + std::strerror(error));
}

// A descriptor closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Unusable(path, n < 0 ? errno : ENOSPC);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Makes the folders of a relative path inside root; made, the folder of the file before.
void MakeParents(const std::string& root, const std::string& relative, std::string& made) {
    const std::size_t last = relative.rfind('/');
    if (last == std::string::npos) return;
    if (relative.compare(0, last, made) == 0 && made.size() == last) return;
    made = relative.substr(0, last);
    std::size_t slash = relative.find('/');
    while (slash != std::string::npos) {
        const std::string folder = root + "/" + relative.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) Unusable(folder, errno);
        slash = relative.find('/', slash + 1);
    }
}

}  // namespace

// Checked on the real path, which is then used alone: a link on the way that someone else could
// change is never followed again.
std::string FolderOthersCannotChange(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) Unusable(path, errno);
    const std::string resolved(real);
    std::free(real);
    // Each folder from the path itself up to the root, which is resolved's first character.
    for (std::size_t end = resolved.size(); end != std::string::npos;
         end = end == 0 ? std::string::npos : resolved.rfind('/', end - 1)) {
        const std::string folder = end == 0 ? std::string("/") : resolved.substr(0, end);
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0) Unusable(folder, errno);
        const bool owned = info.st_uid == 0 || info.st_uid == getuid();
        const bool shared = (info.st_mode & 022) != 0 && (info.st_mode & S_ISVTX) == 0;
        if (!S_ISDIR(info.st_mode) || !owned || shared) {
            throw CacheUnusable(folder + " can be changed by other users");
        }
    }
    return resolved;
}

namespace {

// The folder of the user's own, closed to others: made when missing, refused when it is a link,
// someone else's or open to others.
void OwnFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) Unusable(path, errno);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) Unusable(path, errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 022) != 0) {
        throw CacheUnusable(path + " is not a private folder of this user");
    }
}

std::string CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') throw CacheUnusable("no home folder");
        base = std::string(home) + "/.cache";
    }
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) Unusable(base, errno);
    const std::string folder = FolderOthersCannotChange(base) + "/folivra";
    OwnFolder(folder);
    if (!RunsPrograms(folder)) throw CacheUnusable(folder + " does not let programs run (noexec)");
    return folder;
}

struct ListedFile {
    std::uint64_t size;
    std::int64_t seconds;
    std::int64_t nanoseconds;
};

bool ListedFileOf(const std::string& path, ListedFile& listed) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    listed = {static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    return true;
}

void WriteFileList(const std::string& folder, const RuntimeManifest& manifest) {
    std::string text;
    for (const RuntimeFile& file : manifest.files) {
        ListedFile listed{};
        if (!ListedFileOf(folder + "/" + file.path, listed))
            Unusable(folder + "/" + file.path, ENOENT);
        text += std::to_string(listed.size) + " " + std::to_string(listed.seconds) + " " +
                std::to_string(listed.nanoseconds) + " " + file.path + "\n";
    }
    const std::string path = folder + "/" + kListName;
    const Descriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.Get() < 0) Unusable(path, errno);
    WriteAll(fd.Get(), text.data(), text.size(), path);
}

int RemoveOne(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_DP) return rmdir(path) == 0 ? 0 : 0;
    unlink(path);
    return 0;
}

// A fresh private folder made from a template ending in XXXXXX.
std::string FreshFolder(std::string pattern) {
    if (!mkdtemp(pattern.data())) Unusable(pattern, errno);
    return pattern;
}

bool IsDigest(const char* name) {
    std::size_t n = 0;
    for (; name[n]; ++n) {
        if (!((name[n] >= '0' && name[n] <= '9') || (name[n] >= 'a' && name[n] <= 'f'))) {
            return false;
        }
    }
    return n == 64;
}

// A lock on a file of the cache, waited for or not; -1 when not taken. Links are not followed.
int LockFile(const std::string& path, int flags, int operation) {
    const int fd = open(path.c_str(), flags | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    while (flock(fd, operation) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
    }
    return fd;
}

std::string StampPath(const std::string& cache, const std::string& digest) {
    return cache + "/.used-" + digest;
}

// Moves a folder of the cache aside, then removes it.
void RemoveAside(const std::string& cache, const std::string& folder) {
    const std::string aside = FreshFolder(cache + "/.old-XXXXXX");
    if (rename(folder.c_str(), (aside + "/runtime").c_str()) != 0) {
        const int error = errno;
        rmdir(aside.c_str());
        Unusable(folder, error);
    }
    RemoveTree(aside);
}

// The hold on a runtime of the cache: a shared lock on its stamp, made when missing. On a cache
// that cannot be written (a read-only home) the stamp is only read, or, where there is none, the
// runtime's folder itself is held: nothing there can be removed as unused anyway.
int HoldRuntime(const std::string& stamp, const std::string& target) {
    int hold = LockFile(stamp, O_RDWR | O_CREAT, LOCK_SH);
    if (hold < 0 && (errno == EROFS || errno == EACCES)) {
        hold = LockFile(stamp, O_RDONLY, LOCK_SH);
        if (hold < 0) hold = LockFile(target, O_RDONLY | O_DIRECTORY, LOCK_SH);
    }
    return hold;
}

}  // namespace

HeldRuntime::~HeldRuntime() {
    if (hold_ >= 0) close(hold_);
}

void RemoveUnusedRuntimes(const std::string& cache, const std::string& inUse, std::int64_t now) {
    std::vector<std::string> digests;
    if (DIR* folder = opendir(cache.c_str())) {
        while (const dirent* item = readdir(folder)) {
            if (IsDigest(item->d_name) && item->d_name != inUse) digests.push_back(item->d_name);
        }
        closedir(folder);
    }
    for (const std::string& digest : digests) {
        const std::string runtime = cache + "/" + digest;
        struct stat info {};
        if (lstat(runtime.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        const std::string stamp = StampPath(cache, digest);
        const Descriptor used(LockFile(stamp, O_RDWR | O_CLOEXEC, LOCK_EX | LOCK_NB));
        if (used.Get() < 0) {
            // No stamp yet: its age is counted from now. A stamp that is held is left alone.
            if (errno == ENOENT) {
                const Descriptor made(
                    open(stamp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
                const timespec times[2] = {{now, 0}, {now, 0}};
                if (made.Get() >= 0) futimens(made.Get(), times);
            }
            continue;
        }
        if (fstat(used.Get(), &info) != 0 ||
            now - info.st_mtim.tv_sec < std::int64_t{kUnusedDays} * 24 * 60 * 60) {
            continue;
        }
        // Not while an unpacking of it runs.
        const Descriptor unpacking(
            LockFile(cache + "/.lock-" + digest, O_RDWR | O_CREAT | O_CLOEXEC, LOCK_EX | LOCK_NB));
        if (unpacking.Get() < 0) continue;
        try {
            RemoveAside(cache, runtime);
        } catch (const CacheUnusable&) {
            // Left for a later start.
        }
    }
}

bool RunsPrograms(const std::string& folder) {
    struct statvfs info {};
    return statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_NOEXEC) == 0;
}

void RemoveTree(const std::string& folder) {
    nftw(folder.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

void UnpackRuntime(const ContainerFile& container, const IndexEntry& data,
                   const RuntimeManifest& manifest, const std::string& folder) {
    // A runtime that cannot fit is not begun: the folder is not filled up for nothing.
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) == 0 && space.f_frsize > 0 &&
        manifest.size / space.f_frsize >= static_cast<std::uint64_t>(space.f_bavail)) {
        Unusable(folder, ENOSPC);
    }
    std::size_t fileIndex = 0;
    std::uint64_t leftInFile = 0;
    std::unique_ptr<Descriptor> file;
    std::string filePath;
    std::string madeFolder;
    // Opens the next file of the manifest that has bytes (empty ones are made on the way).
    auto nextFile = [&]() {
        file.reset();
        while (fileIndex < manifest.files.size()) {
            const RuntimeFile& entry = manifest.files[fileIndex++];
            MakeParents(folder, entry.path, madeFolder);
            filePath = folder + "/" + entry.path;
            file = std::make_unique<Descriptor>(
                open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     entry.mode));
            if (file->Get() < 0) Unusable(filePath, errno);
            leftInFile = entry.size;
            if (leftInFile > 0) return;
            file.reset();
        }
    };
    nextFile();
    // The sizes add up to the data's (the manifest's rule, checked as it is read).
    ReadRuntimeData(container, data, manifest, [&](std::string_view bytes) {
        while (!bytes.empty() && file) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(leftInFile, bytes.size()));
            WriteAll(file->Get(), bytes.data(), n, filePath);
            bytes.remove_prefix(n);
            leftInFile -= n;
            if (leftInFile == 0) nextFile();
        }
    });
    WriteFileList(folder, manifest);
}

bool RuntimeIsIntact(const std::string& folder, const RuntimeManifest& manifest) {
    std::ifstream list(folder + "/" + kListName);
    if (!list) return false;
    std::string line;
    for (const RuntimeFile& file : manifest.files) {
        if (!std::getline(list, line)) return false;
        std::istringstream fields(line);
        ListedFile expected{};
        std::string path;
        fields >> expected.size >> expected.seconds >> expected.nanoseconds;
        fields.get();
        std::getline(fields, path);
        ListedFile now{};
        if (!fields.eof() || path != file.path || expected.size != file.size ||
            !ListedFileOf(folder + "/" + file.path, now) || now.size != expected.size ||
            now.seconds != expected.seconds || now.nanoseconds != expected.nanoseconds) {
            return false;
        }
    }
    return !std::getline(list, line);
}

HeldRuntime CachedRuntime(const ContainerFile& container, const IndexEntry& data,
                          const RuntimeManifest& manifest) {
    const std::string cache = CacheFolder();
    const std::string target = cache + "/" + manifest.digest;
    // Held from here on, so that it is not removed as unused; not closed on exec, so that the
    // reader goes on holding it.
    const std::string stamp = StampPath(cache, manifest.digest);
    const int hold = HoldRuntime(stamp, target);
    if (hold < 0) Unusable(stamp, errno);
    HeldRuntime held(target, hold);
    futimens(hold, nullptr);  // used now, where the cache can be written
    // Tidying the cache never stops a start.
    const auto removeUnused = [&] {
        try {
            RemoveUnusedRuntimes(cache, manifest.digest, time(nullptr));
        } catch (...) {
        }
    };

    struct stat info {};
    auto ready = [&] {
        return lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_uid == getuid() && RuntimeIsIntact(target, manifest);
    };
    if (ready()) {
        removeUnused();
        return held;
    }

    const std::string lockPath = cache + "/.lock-" + manifest.digest;
    const Descriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.Get() < 0) Unusable(lockPath, errno);
    while (flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) Unusable(lockPath, errno);
    }
    if (ready()) return held;  // another start unpacked it meanwhile

    // Left by an unpacking that was cut off: only this lock's holder unpacks this runtime.
    const std::string prefix = ".extract-" + manifest.digest + "-";
    if (DIR* folder = opendir(cache.c_str())) {
        std::vector<std::string> stale;
        while (const dirent* item = readdir(folder)) {
            if (std::strncmp(item->d_name, prefix.c_str(), prefix.size()) == 0) {
                stale.push_back(cache + "/" + item->d_name);
            }
        }
        closedir(folder);
        for (const std::string& path : stale) RemoveTree(path);
    }
    const std::string fresh = FreshFolder(cache + "/" + prefix + "XXXXXX");
    try {
        UnpackRuntime(container, data, manifest, fresh);
        chmod(fresh.c_str(), 0755);
        // A damaged or foreign runtime is moved aside first, then removed.
        if (lstat(target.c_str(), &info) == 0) RemoveAside(cache, target);
        if (rename(fresh.c_str(), target.c_str()) != 0) Unusable(target, errno);
    } catch (...) {
        RemoveTree(fresh);
        throw;
    }
    removeUnused();
    return held;
}

}  // namespace folivra
