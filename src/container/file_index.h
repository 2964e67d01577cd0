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

// One index line as a writer writes it: "<lookup key>|<size>" CR LF, the size in decimal digits,
// with leading zeros up to minDigits.
std::string IndexLine(std::string_view key, std::uint64_t size, std::size_t minDigits = 0);

// The index text parsed once: the one reading of index lines, for the reader and the tools.
// A lookup gives what a walk over the lines from the first would give: the first line of the key
// wins, and a line whose size is not a valid entry size raises its error for every lookup that
// reaches it (lines are parsed up to that one).
class ParsedIndex {
  public:
    ParsedIndex(std::string text, std::int64_t firstPosition);
    ParsedIndex(const ParsedIndex&) = delete;  // the lines point into the text
    ParsedIndex& operator=(const ParsedIndex&) = delete;

    // The first line of the key, whatever its size, or nullopt.
    std::optional<IndexEntry> FirstLineOf(std::string_view key) const;
    // What a lookup of the key finds: its first line, unless that line lists 0 bytes, which
    // reads as missing.
    std::optional<IndexEntry> Lookup(std::string_view key) const;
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

}  // namespace folivra
