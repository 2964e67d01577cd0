#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "error.h"
#include "runtime_manifest.h"

// A portable publication's runtime, unpacked once into the user's cache and checked before it
// runs:
// - the cache is $XDG_CACHE_HOME/folivra (an absolute path), else $HOME/.cache/folivra: a real
//   folder of the user's, closed to others (made so when missing), below folders that no other
//   user can change (root's or the user's, writable by nobody else unless sticky), so that
//   nobody can swap a folder between its check and its use; each runtime is the folder named by
//   its digest;
// - a runtime is unpacked into a private folder beside it (".extract-<digest>-XXXXXX") and
//   renamed into place only when every file is there and the digest of the whole matches; all
//   of it under a lock (".lock-<digest>", flock), so that a second start waits for the first and
//   then uses its runtime; an unpacking cut off by a kill leaves only a private folder, which
//   the next unpacking of that runtime removes;
// - the list of its files with their sizes and modification times (".folivra-files") is
//   written last; a later start compares every file with it, and a runtime that differs is
//   moved aside and unpacked afresh, never run;
// - a runtime that would not fit in the free space is not begun;
// - every start that uses a runtime touches its stamp (".used-<digest>", whose modification time
//   is the last use) and holds a shared lock on it, which the reader inherits and keeps while it
//   runs; a runtime of the cache whose stamp is older than kUnusedDays is removed by the next
//   start of another runtime, under an exclusive lock on its stamp that no running reader holds.
namespace folivra {

class ContainerFile;
struct IndexEntry;

// The cache cannot be used (no home, a folder that is not the user's own, a link, a read-only
// file system or one whose programs may not run, no space):
// the runtime then goes to a private temporary folder for the one run.
class CacheUnusable : public Error {
  public:
    using Error::Error;
};

// Unpacks the runtime's files from the data entry into folder, which exists and is empty.
// Throws Error(kRuntimeDamaged) for data that does not match the manifest or its digest, and
// CacheUnusable when a file cannot be written.
void UnpackRuntime(const ContainerFile& container, const IndexEntry& data,
                   const RuntimeManifest& manifest, const std::string& folder);

// Whether folder holds the runtime exactly as it was unpacked.
bool RuntimeIsIntact(const std::string& folder, const RuntimeManifest& manifest);

// A runtime in the cache and the hold on it: the descriptor of its stamp, with a shared lock.
// It is not closed on exec, so the reader holds the runtime while it runs; else it is closed
// when this goes.
class HeldRuntime {
  public:
    HeldRuntime(std::string folder, int hold) : folder_(std::move(folder)), hold_(hold) {}
    ~HeldRuntime();
    HeldRuntime(HeldRuntime&& other) noexcept
        : folder_(std::move(other.folder_)), hold_(std::exchange(other.hold_, -1)) {}
    HeldRuntime(const HeldRuntime&) = delete;
    HeldRuntime& operator=(const HeldRuntime&) = delete;
    HeldRuntime& operator=(HeldRuntime&&) = delete;
    const std::string& Folder() const { return folder_; }
    int Descriptor() const { return hold_; }

  private:
    std::string folder_;
    int hold_;
};

// The runtime's folder in the cache, unpacked there first when needed, and held; runtimes of the
// cache unused for kUnusedDays are removed on the way. Throws CacheUnusable when the cache cannot
// be used, Error for a damaged runtime.
HeldRuntime CachedRuntime(const ContainerFile& container, const IndexEntry& data,
                          const RuntimeManifest& manifest);

// Runtimes not used for this long are removed from the cache.
inline constexpr int kUnusedDays = 30;

// Removes from the cache folder every runtime but inUse (a digest) whose stamp is older than
// kUnusedDays at now (seconds since the epoch), unless a start or a running reader holds it or
// it is being unpacked. Only real folders named by a digest are removed, links never followed.
// A runtime without a stamp (unpacked before stamps were kept) gets one, dated now.
void RemoveUnusedRuntimes(const std::string& cache, const std::string& inUse, std::int64_t now);

// Whether programs may run from files in folder: false on a file system mounted noexec.
bool RunsPrograms(const std::string& folder);

// The real path of a folder that no other user can rename, remove or replace, nor any folder
// above it (each is root's or this user's, and writable by nobody else unless sticky, as /tmp
// is); a runtime is unpacked only below such a folder. Throws CacheUnusable for any other.
std::string FolderOthersCannotChange(const std::string& path);

// Removes a folder and everything in it; links are removed, never followed.
void RemoveTree(const std::string& folder);

}  // namespace folivra
