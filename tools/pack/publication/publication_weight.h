#pragma once

#include <cstdint>

namespace folivra {
class ContainerFile;
}

namespace folivra::pack {

// What one part of a publication takes: its bytes in the file, and once unpacked.
struct PartWeight {
    std::uint64_t stored = 0;
    std::uint64_t unpacked = 0;
    bool operator==(const PartWeight&) const = default;
};

// Where a publication's bytes go (info): the front program in front of the store, the reader
// program (a small publication's), the Flash player, the portable runtime, the search index (or
// its mark), the author's files (the settings document among them), and the rest: the file index,
// the trailer and any reserved entry of another kind. The parts' stored bytes add up to the
// file's length.
struct PublicationWeight {
    PartWeight front;
    PartWeight reader;
    PartWeight player;
    PartWeight runtime;
    PartWeight search;
    PartWeight author;
    PartWeight rest;
    PartWeight Total() const;
};

// Reads only the index and the packed entries' headers. A packed entry whose header cannot be
// read counts as unpacked at its stored size (verify names what is wrong with it).
PublicationWeight WeighPublication(const ContainerFile& container);

}  // namespace folivra::pack
