#pragma once

#include <string>
#include <string_view>

// Where the reader's own runtime travels in a publication's store, and how the front program
// hands the publication over to the reader.
namespace folivra {

// The name of a runtime entry among the reader's own entries (reserved_names.h): the store
// holds it as ReservedStoreName(RuntimeEntryName(...)), which no author's file can take and no
// page can request. Every runtime entry is named through this one function.
inline constexpr std::string_view kRuntimeFolder = "runtime/";
inline std::string RuntimeEntryName(std::string_view relativePath) {
    std::string name(kRuntimeFolder);
    name.append(relativePath);
    return name;
}

// A small publication: the reader program, stored as a packed file (packed_file.h).
inline constexpr std::string_view kReaderEntry = "reader.zst";
// A portable publication: the runtime's description (runtime_manifest.h) and its files, one
// zstd frame of their bytes in the manifest's order.
inline constexpr std::string_view kManifestEntry = "manifest";
inline constexpr std::string_view kFilesEntry = "files.zst";

// The front program starts the reader with these two variables set: an open descriptor of the
// publication, and the publication's path as it was started (for the application title). The
// reader takes both and removes them from its environment.
inline constexpr const char* kPublicationDescriptorVariable = "FOLIVRA_PUBLICATION_FD";
inline constexpr const char* kPublicationPathVariable = "FOLIVRA_PUBLICATION";
// A portable publication's reader also gets the descriptor that holds its runtime in the cache
// (a shared lock, so that the runtime is not removed as unused while the reader runs). The
// reader keeps it open, passes it on to no program it starts, and removes the variable.
inline constexpr const char* kRuntimeHoldVariable = "FOLIVRA_RUNTIME_HOLD_FD";

}  // namespace folivra
