#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text_rules.h"  // LowerAscii

namespace folivra {

// Field n (from 1) of text split at separator; "" when n is below 1 or beyond the last field.
std::string FieldAt(std::string_view text, char separator, int n);
// 0 without the separator; else 1 + separators, less 1 when the text ends with the separator.
int FieldCount(std::string_view text, char separator);
// Fields 1 to FieldCount, as FieldAt gives them, in one pass over the text (none without the
// separator).
std::vector<std::string_view> Fields(std::string_view text, char separator);
// True only when the text with ASCII letters lowered is exactly "true".
bool IsTrue(std::string_view text);
// Appends "\" unless the path is empty or already ends with one.
std::string AddBackslash(std::string_view path);
// Drops one trailing "\" from a non-empty text.
std::string RemoveBackslash(std::string_view path);

}  // namespace folivra
