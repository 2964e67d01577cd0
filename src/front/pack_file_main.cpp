// folivra-pack-file INPUT OUTPUT LEVEL: writes the packed form (packed_file.h) of INPUT, compressed
// at the zstd level given. The build packs the reader program and the Flash player's files with
// it, once, so that folivra-pack only copies them.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "packed_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: folivra-pack-file INPUT OUTPUT LEVEL\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw folivra::Error(std::string(argv[1]) + " could not be opened.");
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const std::string packed = folivra::PackBytes(bytes, std::atoi(argv[3]));
        // Written whole under another name first, so that a failed build leaves no half file.
        const std::string temporary = std::string(argv[2]) + ".part";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
        out.close();
        if (!out) throw folivra::Error(temporary + ": Stream write error");
        std::filesystem::rename(temporary, argv[2]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "folivra-pack-file: %s\n", error.what());
        return 1;
    }
}
