#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container_file.h"

namespace folivra::pack {

// A publication opened for the tools through the reader's own container reader, which keeps its
// parsed index for the command's life; the trailer's numbers are checked against the file, so
// every entry position below lies inside the store.
struct Publication {
    std::string path;
    std::uintmax_t fileSize = 0;
    TContainerTrailer trailer;
    std::string basePath;
    std::string id;  // the text after the signature's first "|", up to a second one
    std::vector<IndexEntry> entries;
    std::shared_ptr<const ContainerFile> container;

    // Where the trailer begins, which is where the store must end.
    std::uintmax_t TrailerStart() const { return fileSize - TContainerTrailer::kSize; }
};

// Throws Error with a clear message, naming the file, when it is not a readable publication.
Publication OpenPublication(const std::string& path);

// The unscrambled bytes of one entry, read at its position; throws DamagedEntry when the
// publication's block hashes say that it is damaged.
std::string ReadEntry(const Publication& publication, const IndexEntry& entry);

}  // namespace folivra::pack
