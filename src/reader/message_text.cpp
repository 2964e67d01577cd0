#include "message_text.h"

#include "text_helpers.h"

namespace folivra {

std::string MessageText(std::string_view barList) {
    const int count = FieldCount(barList, '|');
    std::string text;
    for (int i = 1; i <= count + 1; ++i) {
        text += FieldAt(barList, '|', i);
        text += "\r\n";
    }
    return text;
}

}  // namespace folivra
