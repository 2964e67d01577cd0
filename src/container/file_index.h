#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folivra {

class ByteSource;
struct TContainerTrailer;

// Replaces lines with the unscrambled index lines of the container, in file order.
// Throws "List load error!" for IndexSize 0, "Stream read error" when the file ends inside the
// index, and the documented error for an impossible StoreOffset or IndexSize.
void ReadFileIndex(const std::string& exePath, std::vector<std::string>& lines);

// Splits index text into lines: CR LF, lone CR and lone LF end a line; a zero byte ends the text.
std::vector<std::string> SplitIndexLines(std::string_view text);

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

// The size field of an index line, with the same rule as integer settings: optional leading
// blanks, optional sign, then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or
// "0X", nothing after; a 32-bit value. Throws "'<text>' is not a valid integer value".
std::int32_t ParseIndexSize(std::string_view text);

// The same operations on an open source.
// The unscrambled index text, checked against the file before anything is allocated.
std::string ReadIndexText(ByteSource& source, const TContainerTrailer& trailer);
void ReadFileIndex(ByteSource& source, std::vector<std::string>& lines);
std::vector<IndexEntry> ReadIndexEntries(ByteSource& source);

// Walks the lines of the index text as a lookup does, the first entry starting at
// firstPosition: the first line whose key equals key, or nullopt. Every size passed on the way
// must be an integer of at least 0.
std::optional<IndexEntry> FindIndexEntry(std::string_view indexText, std::int64_t firstPosition,
                                         std::string_view key);

}  // namespace folivra
