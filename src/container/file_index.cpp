/*
 * Reads the container's scrambled index and parses it into keyed lines with their running
 * positions. ReadIndexText checks the trailer's offset and size against the end of the store
 * before it allocates or reads anything, then unscrambles the whole text from the initial key.
 * ParsedIndex walks the lines once and stops at the first line whose size field fails. That
 * failure is kept and raised again by Entries and by any lookup that misses its key. Lookups use
 * the keys that LookupKey produces.
 */
#include "file_index.h"

#include <algorithm>

#include "byte_source.h"
#include "error.h"
#include "messages.h"
#include "scrambler.h"
#include "text_rules.h"
#include "trailer.h"

namespace folivra {
namespace {

// Both fields view the caller's line and own nothing.
struct LineFields {
    std::string_view key;
    std::string_view sizeText;
};

// "<key>|<size>|<ignored>...": the key before the first "|", the size up to the second.
LineFields SplitLine(std::string_view line) {
    // A line without "|" is all key with an empty size text. For example, "a.htm|120|x" splits
    // into key "a.htm" and size text "120".
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) return {line, {}};
    std::string_view rest = line.substr(bar + 1);
    return {line.substr(0, bar), rest.substr(0, rest.find('|'))};
}

// An Error thrown by StrToInt passes through unchanged, and a negative size raises its own error.
std::int64_t EntrySize(std::string_view sizeText) {
    const std::int32_t size = StrToInt(sizeText);
    if (size < 0) throw Error(messages::InvalidEntrySize(size));
    return size;
}

}  // namespace

std::string LookupKey(std::string_view basePath, std::string_view storePath) {
    std::string key;
    key.reserve(basePath.size() + storePath.size());
    key.append(basePath).append(storePath);
    // With an empty base path, "Pics\A.JPG" becomes "pics/a.jpg".
    for (char& c : key) c = c == '\\' ? '/' : LowerAsciiChar(c);
    return key;
}

// The index lies at StoreOffset with IndexSize bytes, inside the store, which ends where the
// trailer begins (L - 520). Each field is checked against the file before the index is read.
std::string ReadIndexText(ByteSource& source, const TContainerTrailer& trailer) {
    if (trailer.IndexSize < 0) throw Error(messages::InvalidIndexSize(trailer.IndexSize));
    if (trailer.IndexSize == 0) throw Error(std::string(messages::kListLoadError));
    const std::uint64_t storeEnd = StoreEnd(source);
    // The offset is checked for a negative value before the cast, so it cannot wrap to a huge
    // unsigned value.
    if (trailer.StoreOffset < 0 || static_cast<std::uint64_t>(trailer.StoreOffset) > storeEnd) {
        throw Error(messages::InvalidStoreOffset(trailer.StoreOffset));
    }
    const auto offset = static_cast<std::uint64_t>(trailer.StoreOffset);
    const auto size = static_cast<std::uint64_t>(trailer.IndexSize);
    // The index must end inside the store, so a huge IndexSize fails here before the string is
    // allocated.
    if (!ByteSource::Fits(offset, size, storeEnd)) {
        throw Error(std::string(messages::kStreamReadError));
    }
    std::string text(size, '\0');
    source.ReadAt(offset, size, text.data());
    auto* bytes = reinterpret_cast<std::uint8_t*>(text.data());
    Unscramble(bytes, bytes, text.size(), scrambler::kInitialKey);
    return text;
}

void ReadFileIndex(ByteSource& source, std::vector<std::string>& lines) {
    const TContainerTrailer trailer = ReadContainerTrailer(source);
    // lines is assigned only after the read and parse succeed, so on a throw it keeps its old
    // contents.
    lines = SplitLines(ReadIndexText(source, trailer));
}

void ReadFileIndex(const std::string& exePath, std::vector<std::string>& lines) {
    FileSource source(exePath);
    ReadFileIndex(source, lines);
}

ParsedIndex::ParsedIndex(std::string text, std::int64_t firstPosition) : text_(std::move(text)) {
    std::int64_t position = firstPosition;
    ForEachLine(text_, [&](std::string_view lineText) {
        const LineFields line = SplitLine(lineText);
        std::int64_t size = 0;
        try {
            size = EntrySize(line.sizeText);
        } catch (const Error& error) {
            badLineError_ = error.what();
            // The walk ends at this line, so only the lines before it are in lines_.
            return false;
        }
        firstLineOfKey_.try_emplace(line.key, lines_.size());  // the first line of a key wins
        lines_.push_back({line.key, size, position});
        // With firstPosition 1000 and sizes 10, 0 and 5, the positions are 1000, 1010 and 1010.
        position += size;
        return true;
    });
}

std::string IndexLine(std::string_view key, std::uint64_t size, std::size_t minDigits) {
    const std::string digits = std::to_string(size);
    std::string line(key);
    line.append("|");
    // IndexLine("a.htm", 42, 5) gives "a.htm|00042" followed by CR LF.
    if (digits.size() < minDigits) line.append(minDigits - digits.size(), '0');
    line.append(digits).append("\r\n");
    return line;
}

std::optional<IndexEntry> ParsedIndex::FirstLineOf(std::string_view key) const {
    const auto found = firstLineOfKey_.find(key);
    if (found != firstLineOfKey_.end()) {
        const Line& line = lines_[found->second];
        return IndexEntry{std::string(line.key), line.size, line.position};
    }
    // This is reached only for a key that was not found. A later line for that key could lie
    // beyond the bad line, so the bad line's error is raised instead of nullopt.
    if (badLineError_) throw Error(*badLineError_);
    return std::nullopt;
}

std::optional<IndexEntry> ParsedIndex::Lookup(std::string_view key) const {
    std::optional<IndexEntry> entry = FirstLineOf(key);
    if (entry && entry->size == 0) return std::nullopt;
    return entry;
}

std::vector<IndexEntry> ParsedIndex::Entries() const {
    if (badLineError_) throw Error(*badLineError_);
    std::vector<IndexEntry> entries;
    entries.reserve(lines_.size());
    for (const Line& line : lines_)
        entries.push_back({std::string(line.key), line.size, line.position});
    return entries;
}

std::vector<IndexEntry> ReadIndexEntries(ByteSource& source) {
    const TContainerTrailer trailer = ReadContainerTrailer(source);
    const ParsedIndex index(ReadIndexText(source, trailer),
                            std::int64_t{trailer.StoreOffset} + trailer.IndexSize);
    return index.Entries();
}

std::vector<IndexEntry> ReadIndexEntries(const std::string& exePath) {
    FileSource source(exePath);
    return ReadIndexEntries(source);
}

}  // namespace folivra
