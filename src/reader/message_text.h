#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folivra {

// The text of a start or close message from its bar list: fields 1 to FieldCount + 1, each
// followed by CR LF. So 'a|b' gives "a\r\nb\r\n\r\n" and the empty text a single line end.
std::string MessageText(std::string_view barList);

// What a message box shows of a text: at most kMessageBoxMaxLines lines and kMessageBoxMaxBytes
// bytes; a longer text is cut there and ends with "...". A hostile setting or a huge invalid value
// quoted in an error never makes a box taller than the screen or slow to lay out.
inline constexpr std::size_t kMessageBoxMaxLines = 40;
inline constexpr std::size_t kMessageBoxMaxBytes = 2000;
std::string MessageBoxText(std::string_view text);

}  // namespace folivra
