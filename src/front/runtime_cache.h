#pragma once

#include <memory>
#include <string>

#include "error.h"
#include "runtime_manifest.h"

// A portable publication's runtime, unpacked once into the user's cache and checked before it
// runs:
// - the cache is $XDG_CACHE_HOME/folivra (an absolute path), else $HOME/.cache/folivra: a real
//   folder of the user's, closed to others (made so when missing); each runtime is the folder
//   named by its digest;
// - a runtime is unpacked into a private folder beside it (".extract-<digest>-XXXXXX") and
//   renamed into place only when every file is there and the digest of the whole matches; all
//   of it under a lock (".lock-<digest>", flock), so that a second start waits for the first and
//   then uses its runtime; an unpacking cut off by a kill leaves only a private folder, which
//   the next unpacking of that runtime removes;
// - the list of its files with their sizes and modification times (".folivra-files") is
//   written last; a later start compares every file with it, and a runtime that differs is
//   moved aside and unpacked afresh, never run.
namespace folivra {

class ContainerFile;
struct IndexEntry;

// The cache cannot be used (no home, a folder that is not the user's own, a link, no space):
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

// The runtime's folder in the cache, unpacked there first when needed. Throws CacheUnusable
// when the cache cannot be used, Error for a damaged runtime.
std::string CachedRuntime(const ContainerFile& container, const IndexEntry& data,
                          const RuntimeManifest& manifest);

// Removes a folder and everything in it; links are removed, never followed.
void RemoveTree(const std::string& folder);

}  // namespace folivra
