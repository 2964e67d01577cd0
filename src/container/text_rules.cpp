/*
 * Implements the shared 8-bit text rules: ASCII case mapping and comparison, trimming, integer
 * parsing, line splitting and page-path tests. Everything works byte by byte and consults no
 * locale. StrToInt relies on the two local helpers for digit tests and digit values, and
 * SplitLines collects what the header's ForEachLine yields.
 */
#include "text_rules.h"

#include <initializer_list>

#include "error.h"
#include "messages.h"

namespace folivra {
namespace {

bool IsDigitOf(char c, bool hex) {
    return hex ? IsAsciiHexDigit(c) : c >= '0' && c <= '9';
}

// Expects a character that has already passed IsDigitOf; a letter goes through its lower case, so
// 'F' gives 'f' - 'a' + 10 = 15.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return LowerAsciiChar(c) - 'a' + 10;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = LowerAsciiChar(c);
    return result;
}

std::string UpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

bool IsAsciiHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view TrimEnd(std::string_view text, std::string_view set) {
    const std::size_t last = text.find_last_not_of(set);
    // When every character is in set, npos gives an empty view; otherwise the view ends at the
    // last kept character, so "ab \t" keeps 2 bytes.
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view set) {
    const std::size_t first = text.find_first_not_of(set);
    // The first kept character is found here, and TrimEnd then cuts the other end of what follows
    // it.
    return first == std::string_view::npos ? std::string_view() : TrimEnd(text.substr(first), set);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
    }
    return true;
}

std::int32_t StrToInt(std::string_view text) {
    const auto fail = [&] { return Error(messages::NotAValidInteger(text)); };
    // Only the space is skipped here, not the tab; an empty or all-space text fails.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) throw fail();
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    std::string_view digits = text.substr(i);
    bool hex = false;
    // The first matching prefix is removed, so "$" or "0x" alone leaves no digits and fails below.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (digits.starts_with(prefix)) {
            hex = true;
            digits.remove_prefix(prefix.size());
            break;
        }
    }
    if (digits.empty()) throw fail();
    // The value is checked after each digit in 64 bits, so it never overflows: at most 0xFFFFFFFF
    // * 16 + 15 before the check.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (!IsDigitOf(c, hex)) throw fail();
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(DigitValue(c));
        if (value > limit) throw fail();
    }
    // Negation in unsigned 32 bits: -2147483648 has no positive 32-bit counterpart.
    const auto bits = static_cast<std::uint32_t>(value);
    // Hexadecimal "FFFFFFFF" gives bits 0xFFFFFFFF and so -1; "-2147483648" gives 0u - 0x80000000
    // = 0x80000000, the lowest int32.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Returning true keeps every line.
    ForEachLine(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

bool IsPagePath(std::string_view storePath) {
    // Lowered once, so each ending is compared in lower case.
    const std::string lowered = LowerAscii(storePath);
    for (std::string_view ending : {".htm", ".html", ".xhtml"}) {
        if (lowered.size() >= ending.size() &&
            lowered.compare(lowered.size() - ending.size(), ending.size(), ending) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace folivra
