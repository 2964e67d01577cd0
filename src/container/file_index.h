#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folivra {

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

}  // namespace folivra
