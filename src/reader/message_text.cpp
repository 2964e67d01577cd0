#include "message_text.h"

#include <algorithm>

namespace folivra {

std::string MessageText(std::string_view barList) {
    // One pass over the text: each field in turn, then one more empty line when there is at least
    // one bar and the text does not end with one (the field after the last is read as empty).
    std::string text;
    text.reserve(barList.size() + barList.size() / 2 + 4);
    std::size_t bars = 0;
    for (char c : barList) {
        if (c == '|') {
            text += "\r\n";
            ++bars;
        } else {
            text += c;
        }
    }
    text += "\r\n";
    if (bars > 0 && barList.back() != '|') text += "\r\n";
    return text;
}

std::string MessageBoxText(std::string_view text) {
    constexpr std::string_view kEllipsis = "...";
    std::size_t end = std::min(text.size(), kMessageBoxMaxBytes);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n' && ++lines == kMessageBoxMaxLines) end = i + 1;
    }
    if (end == text.size()) return std::string(text);
    std::string shown(text.substr(0, end));
    shown += kEllipsis;
    return shown;
}

}  // namespace folivra
