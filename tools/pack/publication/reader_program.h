#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "writer.h"

namespace folivra::pack {

// The packed reader program a small publication stores (folivra-reader.zst, made by the build):
// beside folivra-pack, in the install folder, or in this build tree. Throws Error naming
// --reader when there is none.
std::filesystem::path FindPackedReader();

// The reader entry for a program named with --reader: stored as it is when it is packed
// already, else packed now.
WriterEntry NamedReaderEntry(const std::string& named);

// The front program that goes in front of every store: folivra-front beside folivra-pack, in
// the install folder, or in this build tree.
std::filesystem::path FindFrontProgram();

// The folder of the portable runtime (its manifest and data, made once by the build): beside
// folivra-pack, in the install folder, or in this build tree.
std::filesystem::path FindPortableRuntime();

// The runtime entries of a publication: the packed reader program alone (the named one, when
// namedReader is not empty), or the portable runtime.
std::vector<WriterEntry> RuntimeEntries(bool portable, const std::string& namedReader);

}  // namespace folivra::pack
