#pragma once

#include <QString>
#include <optional>
#include <string>

// Themes are Qt style sheets for the skinned frame and the toolbar buttons (docs/themes.md).
namespace folivra {

inline constexpr int kBuiltInThemeCount = 1;  // index 0, "Luna blue"

// The style sheet of a built-in theme, or nothing for an index outside the list.
std::optional<QString> BuiltInTheme(int index);

// A style sheet read from bytes: nothing when they are not a theme (empty, not UTF-8 text, a NUL
// byte, braces that do not pair up, no rule at all).
std::optional<QString> ParseTheme(const QByteArray& bytes);

// Reads a theme file named by an 8-bit path, used byte for byte as the file name. Nothing when
// it cannot be read, is larger than any theme, or is not a theme.
std::optional<QString> LoadThemeFile(const std::string& path);

}  // namespace folivra
