// The container file on Windows: one handle, shared with other readers and writers, read with
// positioned reads (an offset in each ReadFile) so that threads never share a file position. The
// handle is kept as a C run-time descriptor, the form FileSource holds on every platform.
#include <windows.h>
//
#include <io.h>

#include <fcntl.h>

#include "byte_source.h"
#include "error.h"
#include "messages.h"

namespace folivra {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(int descriptor) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// Volume and file index name the file; size and last write time tell a changed one. The write
// time counts 100-nanosecond steps.
bool IdentityOfHandle(HANDLE file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    const auto ticks = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                       info.ftLastWriteTime.dwLowDateTime;
    identity = {info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                static_cast<std::int64_t>(ticks / 10000000),
                static_cast<std::int64_t>(ticks % 10000000) * 100};
    return true;
}

// The 8-bit path is in the ANSI code page, as the system's 8-bit calls read it.
HANDLE OpenShared(const std::string& path, DWORD access) {
    return CreateFileA(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool IdentityOfPath(const std::string& path, FileIdentity& identity) {
    const HANDLE file = OpenShared(path, FILE_READ_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = IdentityOfHandle(file, identity);
    CloseHandle(file);
    return known;
}

std::string FileNameForMessages(const std::string& path) {
    return path;
}

// A folder opens (with backup semantics) but holds no bytes; it counts as unreadable.
FileSource::FileSource(const std::string& path) {
    const HANDLE file = OpenShared(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) throw Error(messages::CouldNotBeOpened(path));
    if (!IdentityOfHandle(file, identity_) ||
        (descriptor_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY)) < 0) {
        CloseHandle(file);
        throw Error(messages::CouldNotBeOpened(path));
    }
}

FileSource::~FileSource() {
    _close(descriptor_);
}

bool FileSource::Changed() const {
    FileIdentity now;
    return !IdentityOfHandle(HandleOf(descriptor_), now) || !(now == identity_);
}

bool FileSource::ReadChecked(std::uint64_t offset, std::uint64_t n, char* target) {
    const HANDLE file = HandleOf(descriptor_);
    while (n > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
        DWORD got = 0;
        if (!ReadFile(file, target, want, &got, &at) || got == 0) return false;  // or ended early
        target += got;
        offset += got;
        n -= got;
    }
    return true;
}

}  // namespace folivra
