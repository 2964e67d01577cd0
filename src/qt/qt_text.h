#pragma once

#include <QString>
#include <optional>
#include <string>

// Text inside the reader is 8-bit in the publication's code page; Qt speaks UTF-16. These
// convert at the widget boundary.
namespace folivra {

QString FromAnsi(const std::string& text);
std::string ToAnsi(const QString& text);
// Strict: nothing when the text holds a character the code page cannot hold, where ToAnsi would
// write "?" for it.
std::optional<std::string> ToAnsiExactly(const QString& text);

}  // namespace folivra
