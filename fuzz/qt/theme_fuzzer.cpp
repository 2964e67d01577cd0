// Feeds arbitrary bytes to the theme file reader. A theme it accepts is the same UTF-8 text, with
// no NUL byte, holding at least one rule (a leading byte order mark aside); that text read again,
// after a byte order mark, gives the same theme.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "theme.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> sheet = folivra::ParseTheme(bytes);
    if (!sheet) return 0;
    Require(!bytes.isEmpty() && !bytes.contains('\0'));
    // A byte order mark is read as none.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    Require(sheet->toUtf8() == text);
    Require(sheet->contains(u'{') && sheet->contains(u'}'));
    // Only the first byte order mark is read as none; a second stays in the text.
    Require(folivra::ParseTheme("\xEF\xBB\xBF" + sheet->toUtf8()) == sheet);
    return 0;
}
