#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The publication's contents: a tree of titled links into its pages, made by folivra-pack and
// stored in the reader's own entry ".folivra/contents" (docs/format.md, "The contents entry").
namespace folivra {

// One entry, in the tree's order (each entry is followed by its children): its level (0 at the
// top, one more than its parent's), the store path it opens in the code page, with "#" and a
// fragment when it points into a page ("" for a heading that only groups its children), and its
// title in UTF-8.
struct ContentsEntry {
    std::int32_t depth = 0;
    std::string target;
    std::string title;

    bool operator==(const ContentsEntry&) const = default;
};

struct ContentsTree {
    std::vector<ContentsEntry> entries;
    bool rightToLeft = false;  // the publication is written right to left
};

// Limits of the tree; pack drops what lies beyond them, with a warning, and the reader refuses an
// entry that goes beyond them as damaged.
inline constexpr std::size_t kMaxContentsEntries = 100000;
inline constexpr std::int32_t kMaxContentsDepth = 63;
inline constexpr std::size_t kMaxContentsTitle = 500;    // bytes of UTF-8
inline constexpr std::size_t kMaxContentsTarget = 2048;  // bytes
inline constexpr std::size_t kMaxContentsEntrySize = 64u << 20;

// The reader's own entries (reserved_names.h): the contents, or the mark that the author packed
// without them.
inline constexpr std::string_view kContentsEntry = "contents";
inline constexpr std::string_view kNoContentsEntry = "no-contents";
inline constexpr std::string_view kNoContentsText = "Packed with --no-contents.\r\n";

// The entry's bytes for a tree whose entries keep the rules above (pack makes sure of that).
std::string EncodeContents(const ContentsTree& tree);
// Reads an entry; throws Error with the sentence of contents_messages.h that says what is wrong.
ContentsTree DecodeContents(std::string_view entry);

// The page of a target, without its fragment.
std::string_view TargetPage(std::string_view target);

// Removes entries that open nothing and group nothing (a heading left without children), and
// keeps the tree's order and levels.
void DropEmptyHeadings(std::vector<ContentsEntry>& entries);

}  // namespace folivra
