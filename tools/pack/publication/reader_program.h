#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "writer.h"

namespace folivra::pack {

// The reader program a small publication stores: the one named with --reader, else
// folivra-reader beside folivra-pack, in the install folder, or in this build tree. Throws Error
// naming --reader when there is none.
std::filesystem::path FindReaderProgram(const std::string& named);

// The front program that goes in front of every store: folivra-front beside folivra-pack, in
// the install folder, or in this build tree.
std::filesystem::path FindFrontProgram();

// The folder of the portable runtime (its manifest and data, made once by the build): beside
// folivra-pack, in the install folder, or in this build tree.
std::filesystem::path FindPortableRuntime();

// The runtime entries of a publication: the reader program alone, or the portable runtime.
std::vector<WriterEntry> RuntimeEntries(bool portable, const std::string& namedReader);

}  // namespace folivra::pack
