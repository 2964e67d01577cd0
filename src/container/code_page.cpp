// The parts of the code-page conversions that every platform shares.
#include "code_page.h"

#include "error.h"

namespace folivra {

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool CanEncode(std::string_view utf8, std::string_view codePage) {
    try {
        Utf8ToAnsi(utf8, codePage);
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace folivra
