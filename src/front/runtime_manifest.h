#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The description of a portable publication's runtime, stored as its manifest entry:
//
//   folivra-runtime 1
//   version <Folivra version>          qt <Qt version>          glibc <oldest C library, 2.N>
//   size <bytes of all files>          digest <SHA-256, 64 lower-case hex digits>
//   file <mode, octal> <bytes> <relative path>      (one line a file, in the order of the data)
//
// one item a line, lines ended by LF. The files' bytes follow each other, in this order, in the
// runtime's data entry (one zstd frame). The digest is taken over every "file" line with its LF,
// then the files' bytes: it names the runtime's folder in the cache, so two runtimes with the
// same digest are the same runtime.
namespace folivra {

struct RuntimeFile {
    std::string path;  // relative, "/" between folders; no ".", ".." or empty part
    std::uint32_t mode = 0644;
    std::uint64_t size = 0;
};

struct RuntimeManifest {
    std::string version;
    std::string qtVersion;
    std::string glibc;
    std::uint64_t size = 0;
    std::string digest;
    std::vector<RuntimeFile> files;
};

// Parses a manifest; throws Error("The runtime's description is damaged: <what>.") for anything
// out of its form (a path that could leave the runtime's folder, sizes that do not add up).
RuntimeManifest ParseRuntimeManifest(std::string_view text);
std::string FormatRuntimeManifest(const RuntimeManifest& manifest);
// The text the digest starts with: every "file" line with its LF.
std::string RuntimeFileLines(const RuntimeManifest& manifest);

}  // namespace folivra
