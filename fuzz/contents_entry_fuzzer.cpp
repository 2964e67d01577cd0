// Feeds arbitrary bytes to what reads the contents: the reader's check of the contents entry
// (first byte even) and folivra-pack's reading of a contents page and of a page's headings (first
// byte odd). Only the entry's own errors may come out; an accepted entry keeps the limits and
// writes back to exactly its bytes; a page gives items whose levels go down one at a time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "contents_page.h"
#include "contents_tree.h"
#include "error.h"

namespace {

void ReadEntry(std::string_view entry) {
    try {
        const folivra::ContentsTree tree = folivra::DecodeContents(entry);
        if (tree.entries.size() > folivra::kMaxContentsEntries) __builtin_trap();
        if (folivra::EncodeContents(tree) != entry) __builtin_trap();
    } catch (const folivra::Error& error) {
        if (std::string_view(error.what()).rfind("The contents entry ", 0) != 0) __builtin_trap();
    }
}

void ReadPage(std::string_view page) {
    const folivra::ContentsPageLinks links = folivra::ReadContentsPage(page);
    std::size_t previous = 0;
    for (std::size_t i = 0; i < links.items.size(); ++i) {
        if (links.items[i].depth > (i == 0 ? 0 : previous + 1)) __builtin_trap();
        previous = links.items[i].depth;
    }
    for (const folivra::PageHeading& heading : folivra::ReadPageOutline(page).headings) {
        if (heading.level < 1 || heading.level > 3 || heading.id.empty()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        ReadEntry(rest);
    } else {
        ReadPage(rest);
    }
    return 0;
}
