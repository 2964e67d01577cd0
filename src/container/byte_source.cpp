#include "byte_source.h"

#include <cstring>
#include <filesystem>
#include <limits>

#include "code_page.h"
#include "error.h"
#include "messages.h"

namespace folivra {

void ByteSource::ReadAt(std::uint64_t offset, std::uint64_t n, char* target) {
    if (!Fits(offset, n, Length()) || !ReadChecked(offset, n, target)) {
        throw Error(std::string(messages::kStreamReadError));
    }
}

FileSource::FileSource(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file = FileSystemPath(path);
    // A folder opens as a stream on some systems but holds no bytes; treat it as unreadable.
    if (std::filesystem::is_regular_file(file, ec)) {
        file_.open(file, std::ios::binary);
        length_ = std::filesystem::file_size(file, ec);
    }
    if (!file_.is_open() || ec) throw Error(messages::CouldNotBeOpened(path));
}

bool FileSource::ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) {
    constexpr auto kMaxRead =
        static_cast<std::uint64_t>(std::numeric_limits<std::streamsize>::max());
    if (offset > kMaxRead || n > kMaxRead) return false;
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(target, static_cast<std::streamsize>(n));
    return file_.gcount() == static_cast<std::streamsize>(n);
}

bool BufferSource::ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) {
    if (n != 0) std::memcpy(target, bytes_.data() + offset, n);
    return true;
}

}  // namespace folivra
