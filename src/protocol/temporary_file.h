#pragma once

#include <string>
#include <string_view>

namespace folivra {

// Writes bytes to the file folder + name, creating or replacing it, and returns that path.
// folder ends with the platform's separator. The name must be a single path component: one
// that is empty, ".", "..", or holds "/", "\" or a zero byte would leave the folder, and fails like
// a file that cannot be created. Throws Error when the file cannot be created or written; a
// partly written file is removed.
std::string WriteFileInFolder(const std::string& folder, const std::string& name,
                              std::string_view bytes);

// Deletes the file; a failure is ignored.
void RemoveFileQuietly(const std::string& path);

}  // namespace folivra
