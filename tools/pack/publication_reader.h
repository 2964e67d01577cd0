#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_index.h"
#include "trailer.h"

namespace folivra::pack {

// A publication opened for the tools: its trailer and index, with the trailer's numbers checked
// against the file, so every entry position below lies inside the store.
struct Publication {
    std::string path;
    std::uintmax_t fileSize = 0;
    TContainerTrailer trailer;
    std::string basePath;
    std::string id;  // the text after the signature's first "|", up to a second one
    std::vector<IndexEntry> entries;

    // Where the trailer begins, which is where the store must end.
    std::uintmax_t TrailerStart() const { return fileSize - TContainerTrailer::kSize; }
};

// Throws Error with a clear message when the file is not a readable publication.
Publication OpenPublication(const std::string& path);

// The unscrambled bytes of one entry, read at its position.
std::string ReadEntry(const Publication& publication, const IndexEntry& entry);

}  // namespace folivra::pack
