#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace folivra {

// Text inside the reader is 8-bit in the publication's code page; these convert at the
// boundaries (GUI, URLs, file names of the authoring machine): with iconv on Linux, with the
// system's conversions (code page numbers) on Windows.
inline constexpr std::string_view kDefaultCodePage = "WINDOWS-1252";

// Strict: throws Error naming the first character that the code page cannot hold.
std::string Utf8ToAnsi(std::string_view utf8, std::string_view codePage = kDefaultCodePage);
// Lossy, as the platform converts wide text to ANSI: unmappable characters become "?".
std::string Utf16ToAnsi(std::u16string_view utf16, std::string_view codePage = kDefaultCodePage);
// Bytes the code page leaves undefined become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi, std::string_view codePage = kDefaultCodePage);
std::u16string AnsiToUtf16(std::string_view ansi, std::string_view codePage = kDefaultCodePage);

// True when every character of the UTF-8 text can be written in the code page.
bool CanEncode(std::string_view utf8, std::string_view codePage = kDefaultCodePage);

// The file-system path named by 8-bit text as the system's 8-bit file calls read it (on Windows in
// its ANSI code page, which the file system library would not use).
std::filesystem::path FileSystemPath(const std::string& path);

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none does
// (a stray or missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
// True when all of the text is well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace folivra
