#include "text_helpers.h"

namespace folivra {

std::string FieldAt(std::string_view text, char separator, int n) {
    std::string field;
    int counter = 1;
    for (char c : text) {
        if (counter > n) break;
        if (c == separator) {
            ++counter;
        } else if (counter == n) {
            field += c;
        }
    }
    return field;
}

int FieldCount(std::string_view text, char separator) {
    int separators = 0;
    for (char c : text) {
        if (c == separator) ++separators;
    }
    if (separators == 0) return 0;
    return text.back() == separator ? separators : separators + 1;
}

bool IsTrue(std::string_view text) {
    return LowerAscii(text) == "true";
}

std::string AddBackslash(std::string_view path) {
    std::string result(path);
    if (!result.empty() && result.back() != '\\') result += '\\';
    return result;
}

std::string RemoveBackslash(std::string_view path) {
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return std::string(path);
}

}  // namespace folivra
