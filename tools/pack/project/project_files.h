#pragma once

#include <string_view>

namespace folivra::pack {

// Files of a publication's source folder that belong to the project, not to the store: the
// settings document (packed under the publication id) and the file that keeps the id.
inline constexpr std::string_view kSettingsFileName = "folivra.settings";
inline constexpr std::string_view kIdFileName = "folivra.id";
// The reader program as a small publication stores it, packed by the build.
inline constexpr std::string_view kPackedReaderName = "folivra-reader.zst";
inline constexpr std::string_view kFrontProgramName = "folivra-front";
// The folder that holds the portable runtime's manifest and data entries, as the build made them.
inline constexpr std::string_view kPortableRuntimeFolder = "portable-runtime";

}  // namespace folivra::pack
