#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime_manifest.h"

namespace folivra {
class ContainerFile;
}

namespace folivra::pack {

// The reader a publication carries: a small one stores the reader program alone, a portable
// one the reader's whole runtime (docs/format.md, "The reader's runtime").
struct RuntimeFacts {
    bool portable = false;
    std::uint64_t storedSize = 0;    // the bytes of the runtime's entries in the store
    std::uint64_t unpackedSize = 0;  // the bytes they unpack to (0 when that cannot be read)
    std::optional<RuntimeManifest> manifest;  // portable only; nullopt when it is damaged
    std::string manifestError;
};

// nullopt when the publication carries no reader entry at all (a store made before runtimes
// travelled in it, with the reader in front).
std::optional<RuntimeFacts> ReadRuntimeFacts(const ContainerFile& container);

// What verify finds wrong with the reader a publication carries: a packed reader program that
// is cut short or does not match its digest; a portable runtime's damaged manifest, missing
// data, or data that does not match the manifest's digest. Decompresses it whole once.
std::vector<std::string> RuntimeProblems(const ContainerFile& container);

// "279.5 MB"
std::string Megabytes(std::uint64_t bytes);

}  // namespace folivra::pack
