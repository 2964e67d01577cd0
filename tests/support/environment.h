#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The process environment as tests change it; one implementation per platform, chosen in CMake.
namespace folivra::testing {

// Sets the variable, or removes it when value is nullopt.
void SetEnv(const char* name, const std::optional<std::string>& value);

// Points the platform's temporary folder (SpecialFolder("TEMP")) into dir, which exists, and
// returns a folder that the path SpecialFolder("TEMP") then gives lies within.
std::string UseTempFolderIn(const std::filesystem::path& dir);

}  // namespace folivra::testing
