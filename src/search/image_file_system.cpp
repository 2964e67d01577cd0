// A read-only SQLite file system with one file: an index's database image, read through
// IndexImage. Each IndexImage registers one under a name of its own for the moment of opening;
// the connection keeps using it until it closes.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "error.h"
#include "index_image.h"

namespace folivra {
namespace {

struct ImageFile {
    sqlite3_file base;
    IndexImage* image;
};

IndexImage& ImageOf(sqlite3_file* file) {
    return *reinterpret_cast<ImageFile*>(file)->image;
}

int Close(sqlite3_file*) {
    return SQLITE_OK;
}

// No exception crosses into SQLite: a block that cannot be read or is damaged is a read error.
int Read(sqlite3_file* file, void* target, int amount, sqlite3_int64 offset) {
    IndexImage& image = ImageOf(file);
    if (amount < 0 || offset < 0) return SQLITE_IOERR_READ;
    const auto at = static_cast<std::uint64_t>(offset);
    const std::uint64_t available = at < image.Size() ? image.Size() - at : 0;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(available, static_cast<unsigned>(amount)));
    try {
        image.Read(at, count, static_cast<char*>(target));
    } catch (const std::exception&) {
        return SQLITE_IOERR_READ;
    }
    if (count < static_cast<std::size_t>(amount)) {
        std::memset(static_cast<char*>(target) + count, 0,
                    static_cast<std::size_t>(amount) - count);
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int Write(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int Truncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int Sync(sqlite3_file*, int) {
    return SQLITE_OK;
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(ImageOf(file).Size());
    return SQLITE_OK;
}
int Lock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int CheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int SectorSize(sqlite3_file*) {
    return 4096;
}
int DeviceCharacteristics(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE;
}

// Version 1: no shared memory, no memory mapping (SQLite copies pages from the blocks).
const sqlite3_io_methods kImageMethods = {
    1,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Lock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Only the database itself opens: an immutable database needs no journal.
int OpenFile(sqlite3_vfs* vfs, sqlite3_filename, sqlite3_file* file, int flags, int* outFlags) {
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0) return SQLITE_CANTOPEN;
    auto* opened = reinterpret_cast<ImageFile*>(file);
    opened->base.pMethods = &kImageMethods;
    opened->image = static_cast<IndexImage*>(vfs->pAppData);
    if (outFlags != nullptr) *outFlags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char*, int) {
    return SQLITE_READONLY;
}

int Access(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;  // no other file exists
    return SQLITE_OK;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    if (std::strlen(name) >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}

}  // namespace

sqlite3* IndexImage::Open() {
    // Time, randomness and sleeping come from the system's own file system.
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    if (system == nullptr) throw Error("SQLite: no file system");
    vfs_ = std::make_unique<sqlite3_vfs>(*system);
    char name[48];
    std::snprintf(name, sizeof name, "folivra-index-%p", static_cast<void*>(this));
    vfsName_ = name;
    vfs_->iVersion = 2;
    vfs_->szOsFile = sizeof(ImageFile);
    vfs_->mxPathname = 64;
    vfs_->pNext = nullptr;
    vfs_->zName = vfsName_.c_str();
    vfs_->pAppData = this;
    vfs_->xOpen = OpenFile;
    vfs_->xDelete = Delete;
    vfs_->xAccess = Access;
    vfs_->xFullPathname = FullPathname;
    if (sqlite3_vfs_register(vfs_.get(), 0) != SQLITE_OK) throw Error("SQLite: no file system");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2("index", &db, SQLITE_OPEN_READONLY, vfsName_.c_str());
    // Only opening looks the name up; the connection keeps its own pointer.
    sqlite3_vfs_unregister(vfs_.get());
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw Error("SQLite: the index cannot be opened");
    }
    return db;
}

}  // namespace folivra
