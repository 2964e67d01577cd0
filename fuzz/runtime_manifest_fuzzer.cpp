// Feeds arbitrary bytes to the runtime manifest's reader, as a hostile publication's front
// program would read them. Only the description's own error may come out; what is read must keep
// the rules unpacking relies on (safe, distinct paths that can all be made, sizes that add up),
// and it must read back the same once written.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "error.h"
#include "runtime_manifest.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckFiles(const folivra::RuntimeManifest& manifest) {
    std::set<std::string> paths;
    std::uint64_t total = 0;
    for (const folivra::RuntimeFile& file : manifest.files) {
        Require(!file.path.empty() && file.path.front() != '/' && file.path.back() != '/');
        Require(file.path.find("//") == std::string::npos);
        Require(file.path != ".." && file.path.find("../") != 0 &&
                file.path.find("/../") == std::string::npos);
        Require(file.path.size() <= 1024);
        Require(paths.insert(file.path).second);
        Require((file.mode & ~0755U) == 0);
        total += file.size;
    }
    Require(total == manifest.size);
    // No file lies where another needs a folder.
    for (const folivra::RuntimeFile& file : manifest.files) {
        for (std::size_t slash = file.path.find('/'); slash != std::string::npos;
             slash = file.path.find('/', slash + 1)) {
            Require(paths.count(file.path.substr(0, slash)) == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    folivra::RuntimeManifest manifest;
    try {
        manifest = folivra::ParseRuntimeManifest(text);
    } catch (const folivra::Error& error) {
        Require(
            std::string_view(error.what()).starts_with("The runtime's description is damaged: "));
        return 0;
    }
    Require(manifest.files.size() <= size);
    CheckFiles(manifest);
    const folivra::RuntimeManifest again =
        folivra::ParseRuntimeManifest(folivra::FormatRuntimeManifest(manifest));
    Require(again.digest == manifest.digest && again.size == manifest.size &&
            again.files.size() == manifest.files.size());
    for (std::size_t i = 0; i < again.files.size(); ++i) {
        Require(again.files[i].path == manifest.files[i].path &&
                again.files[i].size == manifest.files[i].size &&
                again.files[i].mode == manifest.files[i].mode);
    }
    return 0;
}
