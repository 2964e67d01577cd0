#include "file_index.h"

#include <algorithm>

#include "byte_source.h"
#include "error.h"
#include "messages.h"
#include "scrambler.h"
#include "trailer.h"

namespace folivra {
namespace {

// Calls onLine(line) for each line of the index text until it returns false. CR LF, a lone CR
// and a lone LF end a line; a zero byte ends the text; an end of text right after a line end
// adds no empty line.
template <class OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        if (!onLine(text.substr(start, end - start))) return;
        start = end;
        if (start < text.size()) {
            const bool crLf =
                text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n';
            start += crLf ? 2 : 1;
        }
    }
}

struct IndexLine {
    std::string_view key;
    std::string_view sizeText;
};

// "<key>|<size>|<ignored>...": the key before the first "|", the size up to the second.
IndexLine SplitLine(std::string_view line) {
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) return {line, {}};
    std::string_view rest = line.substr(bar + 1);
    return {line.substr(0, bar), rest.substr(0, rest.find('|'))};
}

std::int64_t EntrySize(std::string_view sizeText) {
    const std::int32_t size = ParseIndexSize(sizeText);
    if (size < 0) throw Error(messages::InvalidEntrySize(size));
    return size;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

}  // namespace

std::int32_t ParseIndexSize(std::string_view text) {
    const auto fail = [&] { return Error(messages::NotAValidInteger(text)); };
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) throw fail();
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    std::string_view digits = text.substr(i);
    bool hex = false;
    if (digits.starts_with('$') || digits.starts_with('x') || digits.starts_with('X')) {
        hex = true;
        digits.remove_prefix(1);
    } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
        hex = true;
        digits.remove_prefix(2);
    }
    if (digits.empty()) throw fail();
    // Decimal values must fit a signed 32-bit number; hexadecimal ones may use all 32 bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (hex ? !IsHexDigit(c) : (c < '0' || c > '9')) throw fail();
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(DigitValue(c));
        if (value > limit) throw fail();
    }
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::vector<std::string> SplitIndexLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::string LookupKey(std::string_view basePath, std::string_view storePath) {
    std::string key;
    key.reserve(basePath.size() + storePath.size());
    key.append(basePath).append(storePath);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\\') c = '/';
    }
    return key;
}

// The index lies at StoreOffset with IndexSize bytes, inside the store, which ends where the
// trailer begins (L - 520). Each field is checked against the file before the index is read.
std::string ReadIndexText(ByteSource& source, const TContainerTrailer& trailer) {
    if (trailer.IndexSize < 0) throw Error(messages::InvalidIndexSize(trailer.IndexSize));
    if (trailer.IndexSize == 0) throw Error(std::string(messages::kListLoadError));
    const std::uint64_t storeEnd = StoreEnd(source);
    if (trailer.StoreOffset < 0 || static_cast<std::uint64_t>(trailer.StoreOffset) > storeEnd) {
        throw Error(messages::InvalidStoreOffset(trailer.StoreOffset));
    }
    const auto offset = static_cast<std::uint64_t>(trailer.StoreOffset);
    const auto size = static_cast<std::uint64_t>(trailer.IndexSize);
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
    lines = SplitIndexLines(ReadIndexText(source, trailer));
}

void ReadFileIndex(const std::string& exePath, std::vector<std::string>& lines) {
    FileSource source(exePath);
    ReadFileIndex(source, lines);
}

std::optional<IndexEntry> FindIndexEntry(std::string_view indexText, std::int64_t firstPosition,
                                         std::string_view key) {
    std::optional<IndexEntry> found;
    std::int64_t position = firstPosition;
    ForEachLine(indexText, [&](std::string_view text) {
        const IndexLine line = SplitLine(text);
        const std::int64_t size = EntrySize(line.sizeText);
        if (line.key == key) {
            found = IndexEntry{std::string(line.key), size, position};
            return false;
        }
        position += size;  // at most 2^31 per line and fewer lines than index bytes: no overflow
        return true;
    });
    return found;
}

std::vector<IndexEntry> ReadIndexEntries(ByteSource& source) {
    const TContainerTrailer trailer = ReadContainerTrailer(source);
    const std::string text = ReadIndexText(source, trailer);
    std::vector<IndexEntry> entries;
    std::int64_t position = std::int64_t{trailer.StoreOffset} + trailer.IndexSize;
    ForEachLine(text, [&](std::string_view lineText) {
        const IndexLine line = SplitLine(lineText);
        const std::int64_t size = EntrySize(line.sizeText);
        entries.push_back({std::string(line.key), size, position});
        position += size;
        return true;
    });
    return entries;
}

std::vector<IndexEntry> ReadIndexEntries(const std::string& exePath) {
    FileSource source(exePath);
    return ReadIndexEntries(source);
}

}  // namespace folivra
