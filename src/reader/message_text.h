#pragma once

#include <string>
#include <string_view>

namespace folivra {

// The text of a start or close message from its bar list: fields 1 to FieldCount + 1, each
// followed by CR LF. So 'a|b' gives "a\r\nb\r\n\r\n" and the empty text a single line end.
std::string MessageText(std::string_view barList);

}  // namespace folivra
