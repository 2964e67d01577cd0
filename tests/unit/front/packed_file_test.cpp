// Packed files of the reader's own (the reader program, the Flash player's files): what packs
// unpacks to the same bytes, and anything cut short, altered or out of form is refused; the
// front program runs a packed reader and never a damaged one.
#include "packed_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "byte_source.h"
#include "container_file.h"
#include "reserved_names.h"
#include "runtime_names.h"
#include "test_container.h"

namespace folivra {
namespace {

namespace fs = std::filesystem;

// Feeds packed to UnpackFile through a read callback and collects every written piece; the
// callback returns 0 once at reaches packed.size(), and any exception from UnpackFile reaches the
// caller.
std::string Unpacked(const std::string& packed) {
    std::size_t at = 0;
    std::string out;
    UnpackFile(
        [&](char* buffer, std::size_t n) {
            // Small pieces, so that every boundary of the header and the frames is crossed.
            const std::size_t count = std::min({n, packed.size() - at, std::size_t{7}});
            std::copy_n(packed.data() + at, count, buffer);
            at += count;
            return count;
        },
        [&](std::string_view bytes) { out.append(bytes); });
    return out;
}

// Deterministic bytes for round trips: byte i is the low 8 bits of (i * 7919) >> 5, so i = 1 gives
// 247 and i = 2 gives 494, stored as 238.
std::string Varied(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 5);
    return bytes;
}

TEST(PackedFileTest, UnpacksToTheSameBytes) {
    // Covers an empty input, a single byte and 3 << 20 = 3145728 bytes, which is many times the
    // 7-byte reads in Unpacked.
    for (const std::string& bytes : {std::string(), std::string("x"), Varied(3 << 20)}) {
        const std::string packed = PackBytes(bytes, 3);
        EXPECT_TRUE(LooksPacked(packed));
        EXPECT_EQ(Unpacked(packed), bytes) << bytes.size();
    }
    // A shell script's first line is not taken for a packed file.
    EXPECT_FALSE(LooksPacked("#!/bin/sh\n"));
}

// One packed file of each kind of damage, with the part of the message that says which.
struct Damage {
    const char* what;
    std::string packed;
    const char* says;
};

// Every damaged case is cut from one packing of 200000 bytes, so the cases differ only in the
// damage each one describes.
std::vector<Damage> Damages() {
    const std::string bytes = Varied(200000);
    const std::string packed = PackBytes(bytes, 3);
    std::string flipped = packed;
    // Flips one bit of the byte at the middle of the packed file.
    flipped[packed.size() / 2] ^= 0x20;
    std::string otherDigest = packed;
    // The test expects the message for this change to name a digest.
    otherDigest[30] ^= 1;
    std::string shorter = packed;
    shorter[16] = static_cast<char>(shorter[16] - 1);  // the length says one byte less
    // An empty says matches any message, because find("") is 0, so for those cases only the
    // exception type is checked.
    return {
        {"no header", bytes, "no header"},
        {"header cut short", packed.substr(0, 40), "no header"},
        {"data cut short", packed.substr(0, packed.size() - 10), ""},
        {"only the header", packed.substr(0, kPackedHeaderSize), "cut short"},
        {"a byte altered", flipped, ""},
        {"another digest", otherDigest, "digest"},
        {"longer than it says", shorter, "longer than it says"},
        {"something behind the frame", packed + "garbage!", "damaged"},
        {"another file's frame behind", packed + PackBytes("x", 1).substr(kPackedHeaderSize),
         "longer than it says"},
    };
}

// Each case must throw PackedFileDamaged. A normal return is reported as a failure, and any other
// exception type escapes the loop and fails the test.
TEST(PackedFileTest, DamageIsRefused) {
    for (const Damage& damage : Damages()) {
        try {
            Unpacked(damage.packed);
            ADD_FAILURE() << damage.what << ": unpacked";
        } catch (const PackedFileDamaged& error) {
            EXPECT_NE(std::string(error.what()).find(damage.says), std::string::npos)
                << damage.what << ": " << error.what();
        }
    }
}

TEST(PackedFileTest, AnEntryOfAContainerUnpacksWhole) {
    const std::string bytes = Varied(100000);
    // The entry is stored under the reserved store form of the reader entry's runtime name and is
    // looked up under the runtime name itself.
    const std::string name = RuntimeEntryName(kReaderEntry);
    const std::string file =
        testing::ContainerOf({{ReservedStoreName(name), PackBytes(bytes, 1)}}).Bytes();
    const ContainerFile container(std::make_shared<BufferSource>(file));
    // Both calls dereference FindOwn's result, so the test relies on the entry being found; the
    // size reported is the unpacked size, 100000.
    EXPECT_EQ(UnpackedEntryBytes(container, *container.FindOwn(name)), bytes);
    EXPECT_EQ(PackedFileSize(container, *container.FindOwn(name)), bytes.size());
}

// Reads the whole file as binary; a file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct Outcome {
    // Stays -1 when the process did not exit normally, for example when a signal ended it.
    int status = -1;
    std::string errors;
};

// Runs a publication of the front program and this stored reader entry.
Outcome RunPublication(const fs::path& folder, const std::string& storedReader) {
    testing::RawContainer raw =
        testing::ContainerOf({{ReservedStoreName(RuntimeEntryName(kReaderEntry)), storedReader}});
    // The container's program part is the built front program, so running the publication runs the
    // front program on its own stored reader.
    raw.program = ReadFile(FOLIVRA_FRONT);
    const fs::path publication = folder / "book";
    testing::WriteBytes(publication, raw.Bytes());
    // Sets the permissions to exactly owner read, write and execute, which std::system needs in
    // order to run the file.
    fs::permissions(publication, fs::perms::owner_all);
    const std::string command =
        "'" + publication.string() + "' 2>'" + (folder / "errors").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(folder / "errors")};
}

TEST(FrontProgramTest, RunsAPackedReaderAndNeverADamagedOne) {
    const testing::ScratchDir scratch("front-packed");
    const fs::path ran = scratch.Path() / "ran";
    // The reader is a shell script that leaves a file and exits 7, so status 7 together with that
    // file shows that it really ran.
    const std::string reader = "#!/bin/sh\ntouch '" + ran.string() + "'\nexit 7\n";

    const Outcome good = RunPublication(scratch.Path(), PackBytes(reader, 3));
    EXPECT_EQ(good.status, 7) << good.errors;
    EXPECT_TRUE(fs::exists(ran));

    const std::string packed = PackBytes(reader, 3);
    std::string altered = packed;
    // Flips the low bit of the twelfth byte after the header, which lies inside the packed data
    // and not in the header.
    altered[kPackedHeaderSize + 12] ^= 0x01;
    const struct {
        const char* what;
        std::string stored;
    } damaged[] = {
        {"cut short", packed.substr(0, packed.size() - 5)},
        {"altered", altered},
        {"not packed", reader},
    };
    for (const auto& c : damaged) {
        // Removes the mark left by the good run, so a damaged reader that ran would be detected.
        fs::remove(ran);
        const Outcome outcome = RunPublication(scratch.Path(), c.stored);
        // Each damaged case, including the raw unpacked script, must end with status 65 and a
        // message of exactly one line, and must never run the reader.
        EXPECT_EQ(outcome.status, 65) << c.what << ": " << outcome.errors;
        EXPECT_NE(outcome.errors.find("this publication is damaged"), std::string::npos) << c.what;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << c.what;
        EXPECT_FALSE(fs::exists(ran)) << c.what << ": the damaged reader ran";
    }
}

}  // namespace
}  // namespace folivra
