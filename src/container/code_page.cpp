// The parts of the code-page conversions that every platform shares.
#include "code_page.h"

#include "error.h"

namespace folivra {

// Returns the length of the well-formed UTF-8 sequence at at, or 0. Leads from 0x80 to 0xC1 and
// from 0xF5 up never start one, nor does a sequence cut short; at must be below the text's size.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The second byte's range also rules out overlong forms, surrogates and code points past
    // U+10FFFF.
    const unsigned char second = byte(1 % length);
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length > 1 && (second < low || second > high)) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // ASCII steps one byte without calling Utf8SequenceLength.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The conversion's own Error becomes false, and its result is dropped; any other exception passes
// through.
bool CanEncode(std::string_view utf8, std::string_view codePage) {
    try {
        Utf8ToAnsi(utf8, codePage);
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace folivra
