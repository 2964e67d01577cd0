// The code-page conversions on Windows, through the system's own tables (MultiByteToWideChar,
// WideCharToMultiByte). Code pages are named as on Linux ("WINDOWS-1252", "CP1252", "UTF-8"),
// and the results are the same: in a single-byte code page the bytes it leaves undefined read as
// U+FFFD, and the C1 control characters (U+0080 to U+009F), which Windows would map one to one
// onto those bytes, count as characters the code page lacks.
#include <windows.h>

#include <charconv>
#include <limits>
#include <string>

#include "code_page.h"
#include "error.h"
#include "messages.h"
#include "text_rules.h"

namespace folivra {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

struct CodePage {
    UINT number;
    bool utf8() const { return number == CP_UTF8; }
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// "WINDOWS-<n>", "CP<n>" or "UTF-8", in any letter case, of a code page the system has.
CodePage Lookup(std::string_view name) {
    std::string_view digits;
    if (StartsWithNoCase(name, "WINDOWS-")) digits = name.substr(8);
    if (StartsWithNoCase(name, "CP")) digits = name.substr(2);
    UINT number = 0;
    if (name.size() == 5 && StartsWithNoCase(name, "UTF-8")) {
        number = CP_UTF8;
    } else if (!digits.empty()) {
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc() || end != digits.data() + digits.size()) number = 0;
    }
    if (number == 0 || !IsValidCodePage(number)) throw Error(messages::UnknownCodePage(name));
    return {number};
}

bool IsC1Control(wchar_t c) {
    return c >= 0x80 && c <= 0x9F;
}

int Length(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw Error(std::string(messages::kTextTooLong));
    }
    return static_cast<int>(size);
}

std::wstring ToWide(UINT codePage, DWORD flags, std::string_view text, bool& valid) {
    valid = true;
    if (text.empty()) return {};
    const int n =
        MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), nullptr, 0);
    if (n <= 0) {
        valid = false;
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), wide.data(), n);
    return wide;
}

// The bytes of wide text in the code page; unmappable is set when a character had to be replaced
// by "?" (never for UTF-8, which holds everything).
std::string FromWide(CodePage page, std::wstring_view wide, bool& unmappable) {
    unmappable = false;
    if (wide.empty()) return {};
    const DWORD flags = page.utf8() ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = page.utf8() ? nullptr : &usedDefault;
    const char* fallback = page.utf8() ? nullptr : "?";
    const int length = Length(wide.size());
    const int n =
        WideCharToMultiByte(page.number, flags, wide.data(), length, nullptr, 0, fallback, used);
    if (n <= 0) {
        unmappable = true;
        return {};
    }
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(page.number, flags, wide.data(), length, bytes.data(), n, fallback, used);
    unmappable = usedDefault != FALSE;
    if (!page.utf8()) {
        for (wchar_t c : wide) unmappable = unmappable || IsC1Control(c);
    }
    return bytes;
}

// One character's UTF-16 units starting at wide[at]: a surrogate pair, or one unit.
std::size_t CharacterUnits(std::wstring_view wide, std::size_t at) {
    const wchar_t unit = wide[at];
    const bool pair = unit >= 0xD800 && unit < 0xDC00 && at + 1 < wide.size() &&
                      wide[at + 1] >= 0xDC00 && wide[at + 1] < 0xE000;
    return pair ? 2 : 1;
}

std::wstring_view AsWide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8, std::string_view codePage) {
    const CodePage page = Lookup(codePage);
    bool valid = false;
    bool unmappable = false;
    std::string bytes =
        FromWide(page, ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, valid), unmappable);
    if (valid && !unmappable) return bytes;
    // Name the first character that spoils the text, as the other platforms do.
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, at);
        const std::string_view character = utf8.substr(at, length);
        const std::wstring wide = ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, character, valid);
        if (length == 0 || !valid) throw Error(std::string(messages::kInvalidUtf8));
        FromWide(page, wide, unmappable);
        if (unmappable) throw Error(messages::CannotEncode(character, codePage));
        at += length;
    }
    return bytes;
}

std::string Utf16ToAnsi(std::u16string_view utf16, std::string_view codePage) {
    const CodePage page = Lookup(codePage);
    const std::wstring_view wide = AsWide(utf16);
    bool unmappable = false;
    std::string bytes = FromWide(page, wide, unmappable);
    if (!unmappable) return bytes;
    // One "?" for each character the code page lacks, a surrogate pair being one character.
    bytes.clear();
    for (std::size_t at = 0; at < wide.size();) {
        const std::size_t units = CharacterUnits(wide, at);
        const std::string character = FromWide(page, wide.substr(at, units), unmappable);
        bytes += unmappable ? std::string("?") : character;
        at += units;
    }
    return bytes;
}

std::u16string AnsiToUtf16(std::string_view ansi, std::string_view codePage) {
    const CodePage page = Lookup(codePage);
    bool valid = false;
    std::wstring wide = ToWide(page.number, 0, ansi, valid);
    if (!page.utf8()) {
        for (wchar_t& c : wide) {
            if (IsC1Control(c)) c = kReplacement;
        }
    }
    return {reinterpret_cast<const char16_t*>(wide.data()), wide.size()};
}

std::string AnsiToUtf8(std::string_view ansi, std::string_view codePage) {
    const std::u16string wide = AnsiToUtf16(ansi, codePage);
    bool unmappable = false;
    return FromWide(CodePage{CP_UTF8}, AsWide(wide), unmappable);
}

std::filesystem::path FileSystemPath(const std::string& path) {
    bool valid = false;
    return ToWide(CP_ACP, 0, path, valid);
}

}  // namespace folivra
