#pragma once

#include <filesystem>

namespace folivra::pack {

// Waits until the file's bytes, or a folder's names, are on the disk, so that a power loss
// cannot leave a renamed file empty (a platform file answers). False when that failed.
bool SyncToDisk(const std::filesystem::path& path);

}  // namespace folivra::pack
