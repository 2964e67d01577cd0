/*
 * Checks and decodes the bytes of a settings document. ReadSettingsBytes loads a file whole, and
 * IsSettingsText decides whether bytes can be a settings document: no "#!" start, no zero byte,
 * and well-formed UTF-8 once a leading byte order mark is dropped. SettingsDocumentText applies
 * the same test, then converts the text without the mark into the code page. Both of its failures
 * name the file.
 */
#include "settings_file.h"

#include <fstream>
#include <sstream>

#include "code_page.h"
#include "error.h"
#include "pack_messages.h"

namespace folivra::pack {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view bytes) {
    // Only one leading mark is removed; a second one stays part of the text.
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return bytes;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing above
// U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // The lead byte narrows the second byte's range. After E0 it must be A0 or more (no
        // overlong three-byte form); after ED at most 9F (no surrogate); after F0 at least 90 (no
        // overlong four-byte form); after F4 at most 8F (nothing above U+10FFFF).
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is not UTF-8.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? byte < low || byte > high : byte < 0x80 || byte > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

bool IsSettingsText(std::string_view bytes) {
    const std::string_view text = WithoutByteOrderMark(bytes);
    // The "#!" test is made after the mark is removed, so a mark followed by "#!" is still
    // refused.
    return !text.starts_with("#!") && text.find('\0') == std::string_view::npos && IsUtf8(text);
}

std::string SettingsDocumentText(std::string_view bytes, const std::filesystem::path& file) {
    if (!IsSettingsText(bytes)) {
        throw Error(messages::SettingsNotUtf8(file.string()));
    }
    try {
        return Utf8ToAnsi(WithoutByteOrderMark(bytes));
    } catch (const Error& error) {
        throw Error(messages::AboutFile(file.string(), error.what()));
    }
}

std::string ReadSettingsBytes(const std::filesystem::path& file, std::string_view whenMissing) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // Copying through rdbuf does not change in's state, so only a failure to open throws below; an
    // empty file gives an empty string.
    if (in) bytes << in.rdbuf();
    if (!in) throw Error(messages::NoSettingsDocument(file.string(), whenMissing));
    return bytes.str();
}

}  // namespace folivra::pack
