#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace folivra::pack {

// The files of a new project (tools/pack/new_project, built into the program): relative path
// with "/", bytes. "@TITLE@" in them stands for the publication's title.
const std::vector<std::pair<std::string, std::string>>& NewProjectFiles();

// The title a new project in the folder starts with: the folder's name, or "New publication"
// when the name cannot be a title (it holds a character the code page cannot hold).
std::string NewProjectTitle(const std::filesystem::path& folder);

// Makes a new project in folder, which must not exist or be empty: the files above with the
// title put in, and a fresh publication id. Returns the id. Throws Error without leaving a
// partial project behind.
std::string MakeNewProject(const std::filesystem::path& folder);

}  // namespace folivra::pack
