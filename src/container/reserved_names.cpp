/*
 * Tests and builds store paths under the reserved folder, comparing them by the lookup-key rule.
 */
#include "reserved_names.h"

#include "file_index.h"

namespace folivra {

bool IsReservedStoreName(std::string_view storePath) {
    return LookupKey("", storePath).starts_with(kReservedFolder);
}

std::string ReservedStoreName(std::string_view name) {
    std::string path(kReservedFolder);
    path.append(name);
    return path;
}

}  // namespace folivra
