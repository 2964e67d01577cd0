/*
 * Tells, in any ASCII case, whether a store path names either of the two search entries.
 */
#include "search_names.h"

#include "text_rules.h"

namespace folivra {

bool IsSearchStorePath(std::string_view storePath) {
    const std::string lowered = LowerAscii(storePath);
    return lowered == kSearchIndexStorePath || lowered == kNotSearchableStorePath;
}

}  // namespace folivra
