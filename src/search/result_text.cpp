/*
 * Cuts result text to a byte limit for display without splitting UTF-8 characters or leaving a
 * mark open.
 */
#include "result_text.h"

#include "search_index.h"

namespace folivra {
namespace {

// How far back from the cut a space is looked for.
constexpr std::size_t kSpaceReach = 24;

bool Continues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string CutToLength(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    std::size_t end = max;
    while (end > 0 && Continues(text[end])) --end;
    const std::size_t space = text.rfind(' ', end);
    // For max 10, "hello big world" cuts at the space at 9, giving "hello big…". Requiring space >
    // 0 keeps the cut from being empty.
    if (space != std::string_view::npos && space > 0 && end - space <= kSpaceReach) end = space;
    std::string cut(text.substr(0, end));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    const std::size_t open = cut.rfind(kMarkStart);
    if (open != std::string::npos && cut.find(kMarkEnd, open) == std::string::npos) {
        cut += kMarkEnd;
    }
    // The ellipsis adds three bytes beyond max.
    return cut + "\xE2\x80\xA6";
}

}  // namespace folivra
