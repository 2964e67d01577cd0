#pragma once

#include <string>
#include <vector>

namespace folivra::pack {

// The folders and file name under which an entry is extracted: its lookup key without the base
// path's key prefix, split at "/", in UTF-8. Throws Error for a key outside the base path and for
// an empty, "." or ".." component, so nothing can land outside the chosen folder.
std::vector<std::string> EntryPathComponents(const std::string& key, const std::string& keyPrefix);

}  // namespace folivra::pack
