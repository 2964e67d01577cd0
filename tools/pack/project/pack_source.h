#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "arguments.h"
#include "publication_check.h"

namespace folivra::pack {

struct PackedPublication {
    std::vector<CheckFinding> findings;  // the settings check's warnings (errors with --force)
    std::string summary;                 // "Wrote <output>: ..."
};

// What pack and run share: packs the source folder parsed.positional[0], with pack's options,
// into the publication output. Throws Error with pack's messages, leaving nothing behind.
PackedPublication PackSourceFolder(const Arguments& parsed, const std::filesystem::path& output);

}  // namespace folivra::pack
