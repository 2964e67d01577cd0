/*
 * Writes bytes to a file inside a given folder, refusing names that would leave it, and deletes
 * the file again when writing or closing fails.
 */
#include "temporary_file.h"

#include <cstdio>

#include "error.h"
#include "messages.h"
#include "protocol_messages.h"

namespace folivra {
namespace {

// Length 3 keeps the zero byte in the refused set; a plain literal would end before it.
bool IsSinglePathComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string WriteFileInFolder(const std::string& folder, const std::string& name,
                              std::string_view bytes) {
    const std::string path = folder + name;
    if (!IsSinglePathComponent(name)) throw Error(messages::CannotCreateFile(path));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw Error(messages::CannotCreateFile(path));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes and can fail, so both results count.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        RemoveFileQuietly(path);
        throw Error(std::string(messages::kStreamWriteError));
    }
    return path;
}

void RemoveFileQuietly(const std::string& path) {
    std::remove(path.c_str());
}

}  // namespace folivra
