#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The settings document as the author writes it: a UTF-8 text file, which the reader reads in
// the publication's 8-bit code page. pack, info and check all read it here.
namespace folivra::pack {

// True when the bytes can be a settings file: UTF-8 text (a byte order mark allowed), and not a
// program or other binary file (no zero byte, no "#!" line at the top).
bool IsSettingsText(std::string_view bytes);

// The document in the publication's code page, without a leading byte order mark. Throws Error
// naming the file when the bytes are not settings text or hold a character the code page cannot.
std::string SettingsDocumentText(std::string_view bytes, const std::filesystem::path& file);

// The whole file. Throws Error "no settings document <file><whenMissing>" when it cannot be read.
std::string ReadSettingsBytes(const std::filesystem::path& file, std::string_view whenMissing = "");

}  // namespace folivra::pack
