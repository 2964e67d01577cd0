#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folivra {

class ByteSource;
struct TContainerTrailer;

// Replaces lines with the unscrambled index lines of the container, in file order.
// Throws "List load error!" for IndexSize 0, "Stream read error" when the file ends inside the
// index, and the documented error for an impossible StoreOffset or IndexSize.
void ReadFileIndex(const std::string& exePath, std::vector<std::string>& lines);

// BasePath + store path, ASCII letters lowered, every "\" made "/".
std::string LookupKey(std::string_view basePath, std::string_view storePath);

// One parsed index line, with the entry's absolute position in the container.
struct IndexEntry {
    std::string key;
    std::int64_t size = 0;
    std::int64_t position = 0;
};

// All index lines parsed with their running positions (for tools); throws the same errors as a
// lookup that walks every line.
std::vector<IndexEntry> ReadIndexEntries(const std::string& exePath);

// The size field of an index line follows the integer rule (StrToInt, text_rules.h).

// The same operations on an open source.
// The unscrambled index text, checked against the file before anything is allocated.
std::string ReadIndexText(ByteSource& source, const TContainerTrailer& trailer);
void ReadFileIndex(ByteSource& source, std::vector<std::string>& lines);
std::vector<IndexEntry> ReadIndexEntries(ByteSource& source);

// The index text parsed once, answering every lookup exactly as a walk over the lines would
// (FindIndexEntry): the same entry, the same error. Lines are parsed up to the first one whose
// size is not a valid entry size; any lookup that reaches that line raises its error.
class ParsedIndex {
  public:
    ParsedIndex(std::string text, std::int64_t firstPosition);
    ParsedIndex(const ParsedIndex&) = delete;  // the lines point into the text
    ParsedIndex& operator=(const ParsedIndex&) = delete;

    std::optional<IndexEntry> Find(std::string_view key) const;
    // Every line with its position, or the first bad line's error.
    std::vector<IndexEntry> Entries() const;

  private:
    struct Line {
        std::string_view key;
        std::int64_t size;
        std::int64_t position;
    };
    const std::string text_;
    std::vector<Line> lines_;
    std::unordered_map<std::string_view, std::size_t> firstLineOfKey_;
    std::optional<std::string> badLineError_;  // the error of the line behind lines_
};

// Walks the lines of the index text as a lookup does, the first entry starting at
// firstPosition: the first line whose key equals key, or nullopt. Every size passed on the way
// must be an integer of at least 0.
std::optional<IndexEntry> FindIndexEntry(std::string_view indexText, std::int64_t firstPosition,
                                         std::string_view key);

}  // namespace folivra
