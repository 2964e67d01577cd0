#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The process environment as tests change it; one implementation per platform, chosen in CMake.
namespace folivra::testing {

// Sets the variable, or removes it when value is nullopt.
void SetEnv(const char* name, const std::optional<std::string>& value);

// Points the platform's temporary folder (SpecialFolder("TEMP")) into dir, which exists, and
// returns a folder that the path SpecialFolder("TEMP") then gives lies within.
std::string UseTempFolderIn(const std::filesystem::path& dir);

// While it lives, the platform's temporary folder points where no folder can be made, whoever
// runs the test; the variables it changed are put back when it goes.
class UnusableTempFolder {
  public:
    explicit UnusableTempFolder(const std::filesystem::path& dir);
    ~UnusableTempFolder();
    UnusableTempFolder(const UnusableTempFolder&) = delete;
    UnusableTempFolder& operator=(const UnusableTempFolder&) = delete;

  private:
    void Set(const char* name, const std::optional<std::string>& value);

    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace folivra::testing
