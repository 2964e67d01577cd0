#pragma once

#include <string>
#include <vector>

namespace folivra::pack {

// The folders and file name under which an entry is extracted: its lookup key without the base
// path's key prefix, split at "/", in UTF-8. Throws Error for a key outside the base path and for
// an empty, "." or ".." component, so nothing can land outside the chosen folder.
std::vector<std::string> EntryPathComponents(const std::string& key, const std::string& keyPrefix);

// Two entries that extract --all would write to one place: keys whose UTF-8 text is the same
// (the code page leaves some bytes undefined, and each reads as U+FFFD), or a key whose file is a
// folder that another entry needs.
struct NameClash {
    std::string message;  // names both entries, the shared path and the path written instead
    std::string firstKey, key;
};

// Where extract --all writes each of the distinct keys (in the order given), decided before
// anything is written, so that no entry overwrites another. The first entry keeps a clashing
// name (a folder always does); a later one gets "~2" (or "~3" ...) before its file name's
// extension, a name no other entry takes. Throws as EntryPathComponents.
struct ExtractionPlan {
    std::vector<std::vector<std::string>> paths;  // one per key: folders, then the file name
    std::vector<NameClash> clashes;
};
ExtractionPlan PlanExtraction(const std::vector<std::string>& keys, const std::string& keyPrefix);

// A key as the tool shows it where two keys read alike: in UTF-8, each byte the code page leaves
// undefined written as "\xNN".
std::string ShownKey(const std::string& key);

}  // namespace folivra::pack
