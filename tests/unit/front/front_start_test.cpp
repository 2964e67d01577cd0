// The front program started on whole and on cut-short publications: a file that ends before its
// trailer, or whose trailer or index points past its end, is told apart at start with one
// sentence and its own exit status, for the small and the portable kind alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "packed_file.h"
#include "reserved_names.h"
#include "runtime_names.h"
#include "test_container.h"

namespace folivra {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct Started {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the publication as a user would, from a scratch folder.
Started Start(const fs::path& publication) {
    fs::permissions(publication, fs::perms::owner_all);
    const fs::path out = publication.string() + ".out";
    const fs::path err = publication.string() + ".err";
    const std::string command =
        "'" + publication.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    const int result = std::system(command.c_str());
    return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, ReadFile(out), ReadFile(err)};
}

constexpr const char* kSentence =
    "this publication is incomplete or damaged (most often a download or a copy that stopped "
    "early); fetch it again.";

// The small kind carries a packed reader program (a script does here); the portable kind a manifest
// and its data, which a cut-short file never gets as far as reading.
std::string Publication(bool portable, bool damagedReader = false) {
    testing::RawContainer raw =
        portable
            ? testing::HashedContainerOf(
                  {{ReservedStoreName(RuntimeEntryName(kManifestEntry)), "folivra-runtime 1\n"},
                   {ReservedStoreName(RuntimeEntryName(kFilesEntry)), std::string(200000, 'z')}})
            : testing::HashedContainerOf({{ReservedStoreName(RuntimeEntryName(kReaderEntry)),
                                           PackBytes("#!/bin/sh\necho reader started\n", 3)},
                                          {"index.htm", std::string(200000, 'p')}});
    raw.program = ReadFile(FOLIVRA_FRONT);
    if (damagedReader) raw.flips = {{0, 10}};
    return raw.Bytes();
}

TEST(FrontStart, CutShortPublicationIsToldApart) {
    const testing::ScratchDir dir("folivra-front-start");
    const std::string small = Publication(false);
    testing::WriteBytes(dir.Path() / "whole", small);
    const Started whole = Start(dir.Path() / "whole");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, "reader started\n");

    // A stored reader whose bytes do not match the block hashes is never run: the front program
    // says in its one sentence that the reader is damaged.
    testing::WriteBytes(dir.Path() / "damaged", Publication(false, true));
    const Started damaged = Start(dir.Path() / "damaged");
    EXPECT_EQ(damaged.status, 65);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("this publication is damaged: its reader program is cut short or "
                               "altered; ask for a fresh copy of it."),
              std::string::npos)
        << damaged.err;

    for (const bool portable : {false, true}) {
        const std::string bytes = Publication(portable);
        const std::size_t program = ReadFile(FOLIVRA_FRONT).size();
        const struct {
            const char* what;
            std::string bytes;
        } cases[] = {
            // The last 520 bytes are then entry bytes, not a trailer.
            {"ends inside an entry", bytes.substr(0, program + 150000)},
            {"ends inside the trailer", bytes.substr(0, bytes.size() - 100)},
            // The trailer is whole, but the index and the entries point past the end.
            {"lost bytes in its middle",
             bytes.substr(0, program + 1000) + bytes.substr(program + 101000)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (portable ? ", portable" : ", small"));
            const fs::path cut = dir.Path() / "cut";
            testing::WriteBytes(cut, c.bytes);
            const Started started = Start(cut);
            EXPECT_EQ(started.status, 65);
            EXPECT_NE(started.err.find(kSentence), std::string::npos) << started.err;
            EXPECT_EQ(started.out, "");
        }
    }
}

}  // namespace
}  // namespace folivra
