/*
 * Splits separator-delimited settings text into fields and normalises a few small text forms.
 * FieldAt walks the text once, counting separators to know which field it is in. FieldCount and
 * Fields treat text without the separator as having no fields, so FieldAt(text, s, 1) can be
 * non-empty while FieldCount gives 0.
 */
#include "text_helpers.h"

namespace folivra {

std::string FieldAt(std::string_view text, char separator, int n) {
    std::string field;
    int counter = 1;
    for (char c : text) {
        // For FieldAt("a|bc|d", '|', 2), b and c are collected, the second '|' moves to field 3
        // and "d" stops the loop, giving "bc". When n is below 1 the loop stops at once.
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
    // back() is reached only after a separator was found, so the text is non-empty. "a|b|" and
    // "a|b" both give 2.
    return text.back() == separator ? separators : separators + 1;
}

std::vector<std::string_view> Fields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    if (text.find(separator) == std::string_view::npos) return fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The last piece is added only when it is non-empty, matching FieldCount, while empty middle
    // fields such as the one in "a||b" are kept.
    if (start < text.size()) fields.push_back(text.substr(start));
    return fields;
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
    // Only one backslash is dropped, so a path ending in two keeps one.
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return std::string(path);
}

}  // namespace folivra
