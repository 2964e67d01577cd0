#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace folivra::pack {

// The id in its one written form: 8-4-4-4-12 hexadecimal digits with hyphens, upper case, no
// braces. Throws Error when the text is not of that form (letter case aside).
std::string NormalizedPublicationId(const std::string& text);

// The id kept in the project's id file, if there is one. Throws Error when the file does not hold
// an id.
std::optional<std::string> ReadIdFile(const std::filesystem::path& idFile);
void WriteIdFile(const std::filesystem::path& idFile, const std::string& id);

}  // namespace folivra::pack
