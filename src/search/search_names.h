#pragma once

#include <string_view>

// The store paths of the search entries. PROVISIONAL: they begin with ".", so no author's file can
// take them (folivra-pack skips hidden names); the shared rule for the reader's own store names
// replaces these two values once it exists.
namespace folivra {

// The search index (docs/format.md, "The search index").
inline constexpr std::string_view kSearchIndexStorePath = ".folivra-search";
// Present instead of the index when the author packed with --no-search; its text says so.
inline constexpr std::string_view kNotSearchableStorePath = ".folivra-no-search";
inline constexpr std::string_view kNotSearchableText = "Packed with --no-search.\r\n";

// True for either name, compared as the reader compares store paths (ASCII case ignored).
bool IsSearchStorePath(std::string_view storePath);

}  // namespace folivra
