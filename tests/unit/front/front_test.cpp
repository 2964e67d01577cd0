// The front program's parts: the runtime's manifest, unpacking with its digest check, the
// check of an unpacked runtime, and the library check.
#include <fcntl.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zstd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "byte_source.h"
#include "container_file.h"
#include "error.h"
#include "library_check.h"
#include "reserved_names.h"
#include "runtime_cache.h"
#include "runtime_manifest.h"
#include "runtime_names.h"
#include "sha256.h"
#include "test_container.h"

namespace folivra {
namespace {

namespace fs = std::filesystem;
using testing::StoreFile;

// Reads the whole file in binary mode, since the tests compare exact bytes.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A runtime of the given files: its manifest and its compressed data.
struct TestRuntime {
    RuntimeManifest manifest;
    // The joined bytes of all files, compressed by zstd as one frame.
    std::string data;
};

// Gives every file mode 0644, joins the bytes in list order and records the joined length as the
// manifest size; for the files in ReadsWhatItWrites that is 7 + 3 = 10.
TestRuntime MakeRuntime(const std::vector<StoreFile>& files) {
    TestRuntime runtime;
    std::string all;
    for (const auto& [path, bytes] : files) {
        runtime.manifest.files.push_back({path, 0644, bytes.size()});
        all += bytes;
    }
    runtime.manifest.version = "3.0";
    runtime.manifest.size = all.size();
    Sha256 digest;
    // The digest runs over the manifest's file lines and then over the joined bytes, so it depends
    // on whatever RuntimeFileLines writes for the list as well as on the content.
    const std::string lines = RuntimeFileLines(runtime.manifest);
    digest.Update(lines.data(), lines.size());
    digest.Update(all.data(), all.size());
    runtime.manifest.digest = digest.HexDigest();
    // Sized first to the worst-case bound, then cut down to the length that ZSTD_compress reports.
    runtime.data.resize(ZSTD_compressBound(all.size()));
    runtime.data.resize(
        ZSTD_compress(runtime.data.data(), runtime.data.size(), all.data(), all.size(), 1));
    return runtime;
}

// A container holding the runtime's data entry.
class Store {
  public:
    // bytes_ is declared before container_, so it is built first; the container's source is made
    // from it, and reversing the declarations would hand the source a string not yet constructed.
    explicit Store(const std::string& data)
        : bytes_(testing::ContainerOf({{ReservedStoreName(RuntimeEntryName(kFilesEntry)), data}})
                     .Bytes()),
          container_(std::make_shared<BufferSource>(bytes_)) {}
    const ContainerFile& Container() const { return container_; }
    // Dereferenced without a check: the constructor puts this one entry in, and the tests rely on
    // it being found.
    IndexEntry Data() const { return *container_.FindOwn(RuntimeEntryName(kFilesEntry)); }

  private:
    std::string bytes_;
    ContainerFile container_;
};

class Scratch : public ::testing::Test {
  protected:
    // One folder per process and test name, cleared first so that leftovers from an earlier run
    // with the same process number cannot affect the result.
    void SetUp() override {
        folder_ = testing::ScratchBase() /
                  ("front-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // Runs after each test whether it passed or not.
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST(RuntimeManifestTest, ReadsWhatItWrites) {
    TestRuntime runtime = MakeRuntime({{"folivra-reader", "program"}, {"lib/libA.so.1", "abc"}});
    // Set after MakeRuntime, so they do not enter the digest; the round trip must still keep the
    // Qt version.
    runtime.manifest.qtVersion = "6.4.2";
    runtime.manifest.glibc = "2.36";
    const RuntimeManifest read = ParseRuntimeManifest(FormatRuntimeManifest(runtime.manifest));
    EXPECT_EQ(read.digest, runtime.manifest.digest);
    EXPECT_EQ(read.size, 10u);
    EXPECT_EQ(read.qtVersion, "6.4.2");
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[1].path, "lib/libA.so.1");
    EXPECT_EQ(read.files[1].size, 3u);
}

TEST(RuntimeManifestTest, RefusesWhatIsOutOfForm) {
    // A valid first line and a 64-character digest, so that each case below has a single defect.
    const std::string head = "folivra-runtime 1\ndigest " + std::string(64, 'a') + "\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not a manifest", "something else\n"},
        {"unended line", head + "size 0"},
        {"no digest", "folivra-runtime 1\nsize 0\n"},
        {"short digest", "folivra-runtime 1\nsize 0\ndigest abc\n"},
        {"sizes do not add up", head + "size 5\nfile 0644 4 a\n"},
        {"leaves the folder", head + "size 1\nfile 0644 1 ../a\n"},
        {"absolute path", head + "size 1\nfile 0644 1 /etc/a\n"},
        {"dot part", head + "size 1\nfile 0644 1 a/./b\n"},
        {"empty part", head + "size 1\nfile 0644 1 a//b\n"},
        {"mode not octal", head + "size 1\nfile 0999 1 a\n"},
        {"size not a number", head + "size 1\nfile 0644 x a\n"},
        {"overflowing sizes", head + "size 1\nfile 0644 18446744073709551615 a\nfile 0644 2 b\n"},
        {"unknown line", head + "size 0\nextra\n"},
    };
    for (const auto& c : cases) {
        // In the overflowing case the two sizes, 18446744073709551615 and 2, wrap to 1 in 64-bit
        // arithmetic and so match the declared size 1; the parser is still expected to refuse
        // them.
        EXPECT_THROW(ParseRuntimeManifest(c.text), Error) << c.what;
    }
}

// Files that could not all be made where the list puts them: said as the description's fault,
// before anything is unpacked.
TEST(RuntimeManifestTest, RefusesALayoutThatCannotBeMade) {
    // Size 2 with two one-byte files, so the sizes agree and only the layout is at fault.
    const std::string head = "folivra-runtime 1\ndigest " + std::string(64, 'a') + "\nsize 2\n";
    const struct {
        std::string files;
        const char* message;
    } cases[] = {
        {"file 0644 1 a\nfile 0644 1 a\n", "two files have the same path"},
        {"file 0644 1 a\nfile 0644 1 a/b\n", "a file is where another needs a folder"},
        {"file 0644 1 a/b/c\nfile 0644 1 a/b\n", "a file is where another needs a folder"},
        {"file 0644 1 .folivra-files\nfile 0644 1 b\n",
         "a file takes the place of the list of files"},
        {"file 0644 1 a/" + std::string(256, 'n') + "\nfile 0644 1 b\n",
         "a file's path is too long"},
        {"file 0644 1 " + std::string(600, 'p') + "/" + std::string(600, 'q') + "\nfile 0644 1 b\n",
         "a file's path is too long"},
    };
    for (const auto& c : cases) {
        try {
            // Reaching the next line means the layout was accepted, which fails the case under its
            // expected message.
            ParseRuntimeManifest(head + c.files);
            ADD_FAILURE() << c.message;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(),
                      "The runtime's description is damaged: " + std::string(c.message) + ".");
        }
    }
    // Near misses are fine: a file beside a folder of a similar name, a list name deeper down.
    EXPECT_NO_THROW(ParseRuntimeManifest(head + "file 0644 1 a-b\nfile 0644 1 a/b\n"));
    // Near misses: a-b is a name distinct from folder a, and .folivra-files is refused only at the
    // top level, not deeper down.
    EXPECT_NO_THROW(ParseRuntimeManifest(head + "file 0644 1 x/.folivra-files\nfile 0644 1 a\n"));
}

TEST_F(Scratch, UnpacksEveryFileAndNotesThem) {
    const TestRuntime runtime =
        MakeRuntime({{"folivra-reader", "program"}, {"lib/empty", ""}, {"lib/x/y.pak", "pak"}});
    const Store store(runtime.data);
    // Unpacked straight into the scratch folder, with no cache involved.
    UnpackRuntime(store.Container(), store.Data(), runtime.manifest, folder_.string());
    EXPECT_EQ(ReadFile(folder_ / "folivra-reader"), "program");
    EXPECT_EQ(ReadFile(folder_ / "lib/x/y.pak"), "pak");
    // An empty file listed in the manifest must still be created.
    EXPECT_TRUE(fs::is_regular_file(folder_ / "lib/empty"));
    EXPECT_TRUE(RuntimeIsIntact(folder_.string(), runtime.manifest));

    // A file removed, truncated or replaced is seen.
    fs::remove(folder_ / "lib/empty");
    // RuntimeIsIntact must notice a missing file, not only changed content.
    EXPECT_FALSE(RuntimeIsIntact(folder_.string(), runtime.manifest));
}

TEST_F(Scratch, ARewrittenFileIsSeen) {
    const TestRuntime runtime = MakeRuntime({{"a", "12345"}});
    const Store store(runtime.data);
    UnpackRuntime(store.Container(), store.Data(), runtime.manifest, folder_.string());
    // Cut from five bytes to three after unpacking.
    std::ofstream(folder_ / "a", std::ios::binary | std::ios::trunc) << "123";
    EXPECT_FALSE(RuntimeIsIntact(folder_.string(), runtime.manifest));
}

TEST_F(Scratch, DamagedDataIsRefused) {
    // Each case keeps this manifest but swaps in other data or another digest. The four cases are
    // a wrong digest, data cut three bytes short, 40 bytes that are not zstd, and data that
    // unpacks to 5003 bytes against the listed 5002.
    TestRuntime runtime = MakeRuntime({{"a", std::string(5000, 'x')}, {"b", "yz"}});
    struct {
        const char* what;
        std::string data;
        std::string digest;
    } cases[] = {
        {"digest differs", runtime.data, std::string(64, '0')},
        {"truncated data", runtime.data.substr(0, runtime.data.size() - 3),
         runtime.manifest.digest},
        {"not zstd", std::string(40, 'q'), runtime.manifest.digest},
        {"more bytes than listed", MakeRuntime({{"a", std::string(5001, 'x')}, {"b", "yz"}}).data,
         runtime.manifest.digest},
    };
    for (const auto& c : cases) {
        // Each case unpacks into its own folder, so what one case leaves behind cannot hide
        // another's result.
        const fs::path into = folder_ / c.what;
        fs::create_directories(into);
        RuntimeManifest manifest = runtime.manifest;
        manifest.digest = c.digest;
        const Store store(c.data);
        try {
            UnpackRuntime(store.Container(), store.Data(), manifest, into.string());
            ADD_FAILURE() << c.what << ": unpacked";
        } catch (const CacheUnusable& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos) << c.what;
        }
        // Even after a refusal, the target folder must not pass as an intact runtime.
        EXPECT_FALSE(RuntimeIsIntact(into.string(), manifest)) << c.what;
    }
}

TEST_F(Scratch, TheCacheUnpacksOnceAndReplacesADamagedRuntime) {
    // Points the cache at the scratch folder; the variable is removed at the end of the test.
    setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    const TestRuntime runtime = MakeRuntime({{"folivra-reader", "program"}, {"lib/l", "lib"}});
    const Store store(runtime.data);
    const std::string first =
        CachedRuntime(store.Container(), store.Data(), runtime.manifest).Folder();
    // The runtime lands in folivra under the cache folder, in a folder named by its digest.
    EXPECT_EQ(first, (folder_ / "folivra" / runtime.manifest.digest).string());
    // The folivra folder is open to its owner only, mode 0700.
    EXPECT_EQ(fs::status(folder_ / "folivra").permissions() & fs::perms::all, fs::perms::owner_all);
    const auto inode = [&] {
        struct stat info {};
        stat((first + "/lib/l").c_str(), &info);
        return info.st_ino;
    };
    // The inode number tells a file left in place apart from one unpacked again.
    const auto before = inode();
    EXPECT_EQ(CachedRuntime(store.Container(), store.Data(), runtime.manifest).Folder(), first);
    EXPECT_EQ(inode(), before);  // used as it is

    // Damages the library file; the next start must put the original content back into the same
    // folder.
    std::ofstream(first + "/lib/l", std::ios::trunc) << "LIB";
    EXPECT_EQ(CachedRuntime(store.Container(), store.Data(), runtime.manifest).Folder(), first);
    EXPECT_EQ(ReadFile(first + "/lib/l"), "lib");

    // A cache folder that is a link is not used.
    fs::remove_all(folder_ / "folivra");
    fs::create_directory(folder_ / "target");
    // A link in the cache folder's place must be refused, and the folder it points to must stay
    // empty.
    fs::create_directory_symlink(folder_ / "target", folder_ / "folivra");
    EXPECT_THROW(CachedRuntime(store.Container(), store.Data(), runtime.manifest), CacheUnusable);
    EXPECT_TRUE(fs::is_empty(folder_ / "target"));
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(Scratch, RuntimesUnusedForLongAreRemoved) {
    const fs::path cache = folder_ / "folivra";
    fs::create_directories(cache);
    constexpr std::int64_t kDay = 24 * 60 * 60;
    // A fixed clock is passed to RemoveUnusedRuntimes, so ages do not depend on when the test
    // runs.
    const std::int64_t now = 2'000'000'000;
    // A runtime folder whose stamp says it was last used so many days before now.
    const auto runtime = [&](char digit, std::int64_t daysAgo) {
        // Each runtime folder is named by a 64-character digest and dated by the modification time
        // of the .used- stamp beside it.
        const std::string digest(64, digit);
        fs::create_directories(cache / digest / "lib");
        std::ofstream(cache / digest / "lib" / "l") << "lib";
        std::ofstream(cache / (".used-" + digest)).flush();
        // Access and modification times are both set to the same moment, daysAgo days before now.
        const timespec times[2] = {{now - daysAgo * kDay, 0}, {now - daysAgo * kDay, 0}};
        utimensat(AT_FDCWD, (cache / (".used-" + digest)).c_str(), times, 0);
        return cache / digest;
    };
    // One day past kUnusedDays the runtime goes; one day short of it, the runtime stays.
    const fs::path old = runtime('1', kUnusedDays + 1);
    const fs::path recent = runtime('2', kUnusedDays - 1);
    const fs::path current = runtime('3', 400);  // the one this start uses
    const fs::path running = runtime('4', 400);  // a reader runs from it
    const fs::path unpacking = runtime('5', 400);
    // A runtime folder with no stamp at all.
    const fs::path unstamped = cache / std::string(64, '6');
    fs::create_directories(unstamped);
    // A link named like a runtime, to a folder with an old stamp: neither is touched.
    fs::create_directories(folder_ / "elsewhere");
    std::ofstream(folder_ / "elsewhere" / "keep") << "keep";
    // Digest 7 is a link with an old stamp; the link must stay, and so must the file in the folder
    // it points to.
    fs::create_directory_symlink(folder_ / "elsewhere", cache / std::string(64, '7'));
    const timespec oldTimes[2] = {{now - 400 * kDay, 0}, {now - 400 * kDay, 0}};
    std::ofstream(cache / (".used-" + std::string(64, '7'))).flush();
    utimensat(AT_FDCWD, (cache / (".used-" + std::string(64, '7'))).c_str(), oldTimes, 0);
    const fs::path other = cache / "notes";  // not a runtime's name
    fs::create_directories(other);

    const auto lock = [&](const std::string& name, int operation) {
        // O_CREAT makes the lock file when it does not exist yet, as with the .lock- file of
        // digest 5.
        const int fd = open((cache / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(flock(fd, operation), 0);
        return fd;
    };
    // A shared lock on the stamp, the mark that a reader runs from runtime 4, keeps that runtime.
    const int held = lock(".used-" + std::string(64, '4'), LOCK_SH);
    // An exclusive lock on the .lock- file keeps runtime 5, which is still being unpacked.
    const int unpackingLock = lock(".lock-" + std::string(64, '5'), LOCK_EX);

    // Digest 3 is named as the current runtime, so its 400-day-old stamp does not count against
    // it.
    RemoveUnusedRuntimes(cache.string(), std::string(64, '3'), now);
    EXPECT_FALSE(fs::exists(old));
    for (const fs::path& kept : {recent, current, running, unpacking, unstamped, other}) {
        EXPECT_TRUE(fs::is_directory(kept)) << kept;
    }
    EXPECT_TRUE(fs::is_symlink(cache / std::string(64, '7')));
    EXPECT_EQ(ReadFile(folder_ / "elsewhere" / "keep"), "keep");
    // The runtime without a stamp got one, dated now: it is kept for another while.
    EXPECT_TRUE(fs::exists(cache / (".used-" + std::string(64, '6'))));
    // Two days later, the fresh stamp still keeps it.
    RemoveUnusedRuntimes(cache.string(), std::string(64, '3'), now + 2 * kDay);
    EXPECT_TRUE(fs::exists(unstamped));
    // No entry whose name starts with .old- may be left in the cache.
    for (const auto& item : fs::directory_iterator(cache)) {
        EXPECT_NE(item.path().filename().string().rfind(".old-", 0), 0u) << item.path();
    }

    // Released, they go too.
    close(held);
    close(unpackingLock);
    RemoveUnusedRuntimes(cache.string(), std::string(64, '3'), now);
    EXPECT_FALSE(fs::exists(running));
    EXPECT_FALSE(fs::exists(unpacking));
    EXPECT_TRUE(fs::exists(current));
}

TEST_F(Scratch, AStartStampsAndHoldsItsRuntime) {
    setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    const TestRuntime runtime = MakeRuntime({{"folivra-reader", "program"}});
    const Store store(runtime.data);
    const fs::path stamp = folder_ / "folivra" / (".used-" + runtime.manifest.digest);
    {
        // The HeldRuntime lives until the closing brace, and while it does the runtime must
        // survive removal.
        const HeldRuntime held = CachedRuntime(store.Container(), store.Data(), runtime.manifest);
        ASSERT_TRUE(fs::exists(stamp));
        struct stat info {};
        ASSERT_EQ(stat(stamp.c_str(), &info), 0);
        // The stamp is written at start, within five seconds of the clock.
        EXPECT_LE(std::abs(info.st_mtim.tv_sec - time(nullptr)), 5);
        // Held: another start's removal leaves it, even judged years later.
        RemoveUnusedRuntimes((folder_ / "folivra").string(), std::string(64, '0'),
                             time(nullptr) + 1000LL * 24 * 60 * 60);
        // A digest of zeros is named as current, so the held runtime has no other protection; 1000
        // days ahead, its stamp is long past kUnusedDays.
        EXPECT_TRUE(fs::exists(held.Folder() + "/folivra-reader"));
    }
    // With the HeldRuntime gone, the same call now removes the runtime.
    RemoveUnusedRuntimes((folder_ / "folivra").string(), std::string(64, '0'),
                         time(nullptr) + 1000LL * 24 * 60 * 60);
    EXPECT_FALSE(fs::exists(folder_ / "folivra" / runtime.manifest.digest));
    unsetenv("XDG_CACHE_HOME");
}

// Work bounded by the file: a runtime that claims far more bytes than its data entry could hold
// (a few bytes of zstd for megabytes of zeros, with a matching digest) is refused before a byte
// of it is written.
TEST_F(Scratch, ABombIsRefusedBeforeAByteIsWritten) {
    // 8 << 20 is 8,388,608 zero bytes, which zstd shrinks to a few bytes; the digest matches, so a
    // digest check alone would not refuse it.
    const TestRuntime runtime = MakeRuntime({{"folivra-reader", std::string(8 << 20, '\0')}});
    const Store store(runtime.data);
    try {
        UnpackRuntime(store.Container(), store.Data(), runtime.manifest, folder_.string());
        ADD_FAILURE() << "unpacked";
    } catch (const CacheUnusable& error) {
        ADD_FAILURE() << error.what();
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos);
    }
    // fs::file_size throws if the file is missing, so the test expects the file to exist and to be
    // left at zero bytes.
    EXPECT_EQ(fs::file_size(folder_ / "folivra-reader"), 0u);
}

// A folder above the cache that another user could write (no sticky bit) would let them swap
// folders between the check and the use: such a cache is not used, and the temporary folder of
// one run is not made in such a place either (the front program asks the same question there).
TEST_F(Scratch, NoRuntimeBelowAFolderOthersCanChange) {
    const TestRuntime runtime = MakeRuntime({{"folivra-reader", "program"}});
    const Store store(runtime.data);
    // shared is writable by everyone without the sticky bit; sticky is writable by everyone with
    // it.
    const fs::path shared = folder_ / "shared";
    const fs::path sticky = folder_ / "sticky";
    fs::create_directories(shared / "home");
    fs::create_directories(sticky / "home");
    fs::permissions(shared, fs::perms::all);
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    setenv("XDG_CACHE_HOME", (shared / "home" / "cache").c_str(), 1);
    // Refused with CacheUnusable, and not even the folivra folder is created below the shared one.
    EXPECT_THROW(CachedRuntime(store.Container(), store.Data(), runtime.manifest), CacheUnusable);
    EXPECT_FALSE(fs::exists(shared / "home" / "cache" / "folivra"));
    setenv("XDG_CACHE_HOME", (sticky / "home" / "cache").c_str(), 1);
    EXPECT_TRUE(
        fs::exists(CachedRuntime(store.Container(), store.Data(), runtime.manifest).Folder() +
                   "/folivra-reader"));
    unsetenv("XDG_CACHE_HOME");

    // Both shared and a folder below it are refused; for an accepted folder, the canonical path is
    // returned.
    EXPECT_THROW(FolderOthersCannotChange(shared.string()), CacheUnusable);
    EXPECT_THROW(FolderOthersCannotChange((shared / "home").string()), CacheUnusable);
    EXPECT_EQ(FolderOthersCannotChange((sticky / "home").string()),
              fs::canonical(sticky / "home").string());
}

// A home that cannot be written (mounted read-only) with an intact runtime in its cache: the
// runtime is used where it is. Needs a mount namespace of its own, which not every machine gives.
TEST_F(Scratch, AReadOnlyCacheWithAnIntactRuntimeIsUsed) {
    const TestRuntime runtime = MakeRuntime({{"folivra-reader", "program"}});
    const Store store(runtime.data);
    setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    const std::string unpacked =
        CachedRuntime(store.Container(), store.Data(), runtime.manifest).Folder();
    // With no stamp from the earlier start, the child must manage on a read-only folder where no
    // stamp can be made.
    fs::remove(folder_ / "folivra" / (".used-" + runtime.manifest.digest));  // none from before
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Sets up a new mount namespace and makes the root private, so the bind mount does not
        // spread back to the host. Then it binds the scratch folder onto itself and remounts it
        // read-only.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
            // Exit status 77 tells the parent that the namespace could not be set up, and the
            // parent then skips the test.
            _exit(77);
        }
        try {
            const HeldRuntime held =
                CachedRuntime(store.Container(), store.Data(), runtime.manifest);
            // _exit leaves the child without running the test framework's own exit work; the
            // status is 0 only when the same folder is held with an open descriptor.
            _exit(held.Folder() == unpacked && held.Descriptor() >= 0 ? 0 : 1);
        } catch (const std::exception&) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Unset before the assertions, since a failed ASSERT returns at once and would leave the
    // variable set.
    unsetenv("XDG_CACHE_HOME");
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LibraryCheckTest, FindsWhatTheLoaderWouldMiss) {
    const std::string program = ReadFile(FOLIVRA_NEEDS_FIXTURE);
    // With no extra search path, the loader cannot find the fixture's library, and the report
    // names it.
    unsetenv("LD_LIBRARY_PATH");
    const LibraryReport missing = CheckLibraries(program);
    ASSERT_EQ(missing.missing, std::vector<std::string>{"libfolivra_needed_fixture.so"});
    EXPECT_FALSE(missing.Complete());

    // Adding the library's folder to LD_LIBRARY_PATH makes the same program complete.
    setenv("LD_LIBRARY_PATH", fs::path(FOLIVRA_NEEDED_FIXTURE).parent_path().c_str(), 1);
    EXPECT_TRUE(CheckLibraries(program).Complete());
    unsetenv("LD_LIBRARY_PATH");
}

TEST(LibraryCheckTest, AnOlderCLibraryIsNamed) {
    // The program as if built with a C library from the future: it asks for GLIBC_2.99.
    std::string program = ReadFile(FOLIVRA_NEEDS_FIXTURE);
    // The replacement is the same 10 bytes long as the original, so no offset in the program
    // shifts.
    const std::size_t at = program.find("GLIBC_2.34");
    ASSERT_NE(at, std::string::npos);
    program.replace(at, 10, "GLIBC_2.99");
    setenv("LD_LIBRARY_PATH", fs::path(FOLIVRA_NEEDED_FIXTURE).parent_path().c_str(), 1);
    const LibraryReport report = CheckLibraries(program);
    unsetenv("LD_LIBRARY_PATH");
    EXPECT_TRUE(report.missing.empty());
    EXPECT_EQ(report.glibcNeeded, "2.99");
    // The found version takes the form 2.x from the running C library: for 2.36, it is "2."
    // followed by "36".
    EXPECT_EQ(report.glibcFound, "2." + std::string(gnu_get_libc_version()).substr(2));
}

TEST(LibraryCheckTest, TheCLibrarysOwnVersionIsRead) {
    // This system's, as the C library itself says.
    EXPECT_EQ(SystemCLibraryVersion(), gnu_get_libc_version());
    // Its banner, not the newest symbol version it defines (2.31 defines none newer than
    // GLIBC_2.30): this C library, its banner changed to an older release, is that release.
    std::string library = ReadFile("/lib/x86_64-linux-gnu/libc.so.6");
    const std::string banner = std::string("release version ") + gnu_get_libc_version() + ".";
    const std::size_t at = library.find(banner);
    ASSERT_NE(at, std::string::npos);
    // "release version 2.9" is 19 bytes, and dots pad it to the banner's length. For 2.36, the
    // 21-byte banner becomes release version 2.9 followed by two dots, and the file keeps its
    // size.
    library.replace(at, banner.size(),
                    std::string("release version 2.9") + std::string(banner.size() - 19, '.'));
    EXPECT_EQ(CLibraryVersion(library), "2.9");
    EXPECT_EQ(CLibraryVersion("GNU C Library (GNU libc) stable release version 2.28.\n"), "2.28");
    // A banner cut off after "2." and an empty input both yield an empty string.
    EXPECT_EQ(CLibraryVersion("release version 2."), "");
    EXPECT_EQ(CLibraryVersion(""), "");
    EXPECT_TRUE(OlderCLibrary("2.31", "2.36"));
    // Compared by number, not as text: 9 is less than 28, though "2.9" sorts after "2.28" as a
    // string.
    EXPECT_TRUE(OlderCLibrary("2.9", "2.28"));
    EXPECT_FALSE(OlderCLibrary("2.36", "2.36"));
    EXPECT_FALSE(OlderCLibrary("2.39", "2.36"));
}

TEST(LibraryCheckTest, AScriptOrAStaticProgramNeedsNothing) {
    EXPECT_TRUE(CheckLibraries("#!/bin/sh\nexit 0\n").Complete());
    EXPECT_TRUE(CheckLibraries("").Complete());
    // The front program itself must need nothing that the check would flag.
    EXPECT_TRUE(CheckLibraries(ReadFile(FOLIVRA_FRONT)).Complete());
}

TEST(LibraryCheckTest, ThisProgramHasWhatItNeeds) {
    // The running test binary, read through /proc/self/exe, must find everything it needs on this
    // system.
    EXPECT_TRUE(CheckLibraries(ReadFile("/proc/self/exe")).Complete());
}

TEST(LibraryCheckTest, CutOffProgramsAreNotReadPastTheirEnd) {
    const std::string program = ReadFile("/proc/self/exe");
    // 64 bytes is just an ELF64 file header, and the larger cuts stop at later points. The result
    // is ignored, so only a crash or an out-of-range read would show.
    for (const std::size_t size : {64u, 100u, 1000u, 5000u}) {
        CheckLibraries(program.substr(0, size));  // must neither crash nor read past the end
    }
}

}  // namespace
}  // namespace folivra
