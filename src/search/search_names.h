#pragma once

#include <string_view>

// The search entries among the reader's own entries (reserved_names.h): the store holds each as
// ReservedStoreName(name), which no author's file can take and no page can request.
namespace folivra {

// The search index (docs/format.md, "The search index").
inline constexpr std::string_view kSearchIndexEntry = "search-index";
// Present instead of the index when the author packed with --no-search; its text says so.
inline constexpr std::string_view kNotSearchableEntry = "no-search";
inline constexpr std::string_view kNotSearchableText = "Packed with --no-search.\r\n";

}  // namespace folivra
