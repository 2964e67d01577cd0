#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folivra {

// What a result shows at most, in bytes of UTF-8: a title of a line or two, a snippet of a few.
// Longer titles are cut when a page is indexed and again when a result is shown (an index is
// data of the publication), snippets when they are shown.
inline constexpr std::size_t kMaxTitleBytes = 240;
inline constexpr std::size_t kMaxSnippetBytes = 480;

// The text cut to at most max bytes and an ellipsis: between characters, at a space when one is
// near, with a mark left open closed again. Shorter text is as it is.
std::string CutToLength(std::string_view text, std::size_t max);

}  // namespace folivra
