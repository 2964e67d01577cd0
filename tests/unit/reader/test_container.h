#pragma once

#include <string>
#include <utility>
#include <vector>

namespace folivra::testing {

// One file of a test publication: its store path and its plain bytes.
using StoreFile = std::pair<std::string, std::string>;

// The bytes of a publication: a stand-in reader program, the scrambled index and entries, and
// the trailer with the given signature, as a publication writer lays them out.
std::string BuildContainer(const std::vector<StoreFile>& files, const std::string& signature);

// A container with index size 0, which every index read rejects.
std::string BuildContainerWithoutIndex(const std::string& signature);

}  // namespace folivra::testing
