#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Rules of 8-bit text that the container, the settings and the tools share; each lives here once.
namespace folivra {

// The letters A to Z become a to z; every other byte stays.
inline char LowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerAscii(std::string_view text);
// The letters a to z become A to Z; every other byte stays, whatever the locale.
std::string UpperAscii(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// 0 to 9, a to f and A to F, whatever the locale.
bool IsAsciiHexDigit(char c);

// Blanks: the space and the tab. White space: those and the ASCII line and page ends.
inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
// The text without the characters of set at both ends, or at its end only.
std::string_view Trim(std::string_view text, std::string_view set = kBlanks);
std::string_view TrimEnd(std::string_view text, std::string_view set = kBlanks);

// The integer form of index sizes and settings: optional leading blanks, optional sign, then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X", nothing after; a
// decimal value must fit a signed 32-bit number, a hexadecimal one may use all 32 bits.
// Throws "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Calls onLine(line) for each line of the text until it returns false. CR LF, a lone CR and a
// lone LF end a line; a zero byte ends the text; an end of text right after a line end adds no
// empty line.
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

// The lines of the text, by the same rule.
std::vector<std::string> SplitLines(std::string_view text);

// True for the store paths of pages: .htm, .html and .xhtml, any letter case (search indexes
// them; the content scheme answers a damaged one with a page of its own).
bool IsPagePath(std::string_view storePath);

}  // namespace folivra
