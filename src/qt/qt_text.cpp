/*
 * Converts between Qt's UTF-16 strings and the reader's 8-bit code-page text. ToAnsiExactly goes
 * through UTF-8 and turns an Error from that conversion into no value.
 */
#include "qt_text.h"

#include "code_page.h"
#include "error.h"

namespace folivra {

QString FromAnsi(const std::string& text) {
    // QChar and char16_t are both 16-bit UTF-16 units, so the buffer is reused directly.
    const std::u16string wide = AnsiToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(wide.data()),
                   static_cast<qsizetype>(wide.size()));
}

std::string ToAnsi(const QString& text) {
    return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())));
}

std::optional<std::string> ToAnsiExactly(const QString& text) {
    try {
        return Utf8ToAnsi(text.toStdString());
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace folivra
