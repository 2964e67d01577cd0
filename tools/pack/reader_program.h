#pragma once

#include <filesystem>
#include <string>

namespace folivra::pack {

// The reader program that goes in front of the store: the one named with --reader, else
// folivra-reader beside folivra-pack, in the install folder, or in this build tree. Throws Error
// naming --reader when there is none.
std::filesystem::path FindReaderProgram(const std::string& named);

}  // namespace folivra::pack
