#pragma once

#include <string>
#include <string_view>

// Entries of the reader's own in a publication (a bundled runtime, a search index) are ordinary
// entries under the reserved folder ".folivra/" of the store: no author's file can take such a
// name (folivra-pack skips names that begin with "." and refuses this folder outright), and no
// lookup by a page or a setting finds one (ContainerFile::Find). docs/format.md, "Reserved store
// names".
namespace folivra {

inline constexpr std::string_view kReservedFolder = ".folivra/";

// True when the store path lies in the reserved folder, compared as lookup keys are (ASCII case
// aside, "\" as "/"): ".folivra/x", ".FOLIVRA\x". A path that only begins like it
// (".folivra.htm", "a/.folivra/x") is an ordinary name.
bool IsReservedStoreName(std::string_view storePath);

// The store path of the reader's own entry called name: ".folivra/" + name.
std::string ReservedStoreName(std::string_view name);

}  // namespace folivra
