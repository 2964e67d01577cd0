#include "contents_tree.h"

#include "code_page.h"
#include "contents_messages.h"
#include "error.h"
#include "sha256.h"

namespace folivra {
namespace {

// The contents entry, text with LF line ends:
//
//   "folivra-contents 1 " ("ltr" | "rtl") " " <SHA-256 of the rest, 64 lower-case hex digits> LF
//   then for each entry, in the tree's order:
//   <level, 1 or 2 decimal digits> TAB <target, code page> TAB <title, UTF-8> LF
//
// The first entry has level 0 and each one at most one more than the one before it. Targets and
// titles hold no byte below 0x20; titles are not empty.
constexpr std::string_view kMark = "folivra-contents ";
constexpr std::string_view kVersion = "1";
constexpr std::size_t kDigestDigits = 64;

[[noreturn]] void Damaged(std::string_view reason) {
    throw Error(messages::ContentsProblem(reason));
}

bool HasControlByte(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) return true;
    }
    return false;
}

// The level of an entry line, or -1 when the field is not one or two decimal digits as a
// number is written (no leading zero), so that an entry has one way of being written.
std::int32_t LevelOf(std::string_view field) {
    if (field.empty() || field.size() > 2 || (field.size() == 2 && field[0] == '0')) return -1;
    std::int32_t level = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return -1;
        level = level * 10 + (c - '0');
    }
    return level;
}

bool ReadEntryLine(std::string_view line, std::int32_t previousDepth, ContentsEntry& entry) {
    const std::size_t firstTab = line.find('\t');
    const std::size_t secondTab = line.find('\t', firstTab + 1);
    if (firstTab == std::string_view::npos || secondTab == std::string_view::npos) return false;
    entry.depth = LevelOf(line.substr(0, firstTab));
    const std::string_view target = line.substr(firstTab + 1, secondTab - firstTab - 1);
    const std::string_view title = line.substr(secondTab + 1);
    if (entry.depth < 0 || entry.depth > kMaxContentsDepth || entry.depth > previousDepth + 1) {
        return false;
    }
    if (target.size() > kMaxContentsTarget || HasControlByte(target)) return false;
    if (title.empty() || title.size() > kMaxContentsTitle || HasControlByte(title) ||
        !IsWellFormedUtf8(title)) {
        return false;
    }
    entry.target = target;
    entry.title = title;
    return true;
}

// The header line's direction, after its mark and digest are checked against body.
bool ReadHeader(std::string_view header, std::string_view body) {
    if (!header.starts_with(kMark)) Damaged(messages::kContentsNoHeader);
    header.remove_prefix(kMark.size());
    const std::string_view version = header.substr(0, header.find(' '));
    if (version != kVersion) Damaged(messages::ContentsOtherVersion(version.substr(0, 16)));
    header.remove_prefix(version.size());
    if (header.size() != 1 + 3 + 1 + kDigestDigits || header[0] != ' ' || header[4] != ' ') {
        Damaged(messages::kContentsNoHeader);
    }
    const std::string_view direction = header.substr(1, 3);
    if (direction != "ltr" && direction != "rtl") Damaged(messages::kContentsNoHeader);
    Sha256 digest;
    digest.Update(body.data(), body.size());
    if (header.substr(5) != digest.HexDigest()) Damaged(messages::kContentsDigestMismatch);
    return direction == "rtl";
}

}  // namespace

std::string EncodeContents(const ContentsTree& tree) {
    std::string body;
    for (const ContentsEntry& entry : tree.entries) {
        body.append(std::to_string(entry.depth)).append(1, '\t').append(entry.target);
        body.append(1, '\t').append(entry.title).append(1, '\n');
    }
    Sha256 digest;
    digest.Update(body.data(), body.size());
    std::string entry(kMark);
    entry.append(kVersion).append(tree.rightToLeft ? " rtl " : " ltr ");
    entry.append(digest.HexDigest()).append(1, '\n');
    return entry + body;
}

ContentsTree DecodeContents(std::string_view entry) {
    if (entry.size() > kMaxContentsEntrySize) Damaged(messages::kContentsTooLarge);
    const std::size_t headerEnd = entry.find('\n');
    if (headerEnd == std::string_view::npos) Damaged(messages::kContentsNoHeader);
    std::string_view body = entry.substr(headerEnd + 1);
    ContentsTree tree;
    tree.rightToLeft = ReadHeader(entry.substr(0, headerEnd), body);
    std::int32_t previousDepth = -1;
    for (std::size_t line = 2; !body.empty(); ++line) {
        const std::size_t end = body.find('\n');
        ContentsEntry read;
        if (end == std::string_view::npos || tree.entries.size() == kMaxContentsEntries ||
            !ReadEntryLine(body.substr(0, end), previousDepth, read)) {
            Damaged(messages::ContentsBadLine(line));
        }
        previousDepth = read.depth;
        tree.entries.push_back(std::move(read));
        body.remove_prefix(end + 1);
    }
    return tree;
}

std::string_view TargetPage(std::string_view target) {
    return target.substr(0, target.find('#'));
}

// From the end, so that a heading whose only children are dropped is seen as empty too. The
// entry kept after an entry is its child exactly when it is one level deeper.
void DropEmptyHeadings(std::vector<ContentsEntry>& entries) {
    std::vector<ContentsEntry> kept;
    kept.reserve(entries.size());
    std::int32_t nextDepth = -1;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->target.empty() && nextDepth != entry->depth + 1) continue;
        nextDepth = entry->depth;
        kept.push_back(std::move(*entry));
    }
    entries.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
}

}  // namespace folivra
