#pragma once

#include <QString>
#include <string>

// Text inside the reader is 8-bit in the publication's code page; Qt speaks UTF-16. These
// convert at the widget boundary.
namespace folivra {

QString FromAnsi(const std::string& text);
std::string ToAnsi(const QString& text);

}  // namespace folivra
