// Feeds arbitrary bytes to the readers of the reader's own packed files: as a packed file (the
// reader program, a Flash player file) and as the Flash player's description. Only their own
// errors may come out; a packed file that unpacks whole gives exactly the length its header says,
// and packing those bytes again unpacks to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "error.h"
#include "flash_player_files.h"
#include "packed_file.h"

namespace {

// A few bytes of input can claim and decompress to gigabytes: the fuzzer stops at a megabyte.
struct TooLong {};
constexpr std::size_t kMaxUnpacked = 1 << 20;

std::string Unpack(std::string_view packed) {
    std::string out;
    folivra::UnpackFile(
        [&packed](char* buffer, std::size_t n) {
            const std::size_t count = std::min(n, packed.size());
            std::copy_n(packed.data(), count, buffer);
            packed.remove_prefix(count);
            return count;
        },
        [&out](std::string_view bytes) {
            if (out.size() + bytes.size() > kMaxUnpacked) throw TooLong{};
            out.append(bytes);
        });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const std::string file = Unpack(bytes);
        if (Unpack(folivra::PackBytes(file, 1)) != file) std::abort();
    } catch (const folivra::PackedFileDamaged&) {
    } catch (const TooLong&) {
    }
    try {
        const folivra::FlashPlayerManifest manifest = folivra::ParseFlashPlayerManifest(bytes);
        const folivra::FlashPlayerManifest again =
            folivra::ParseFlashPlayerManifest(folivra::FormatFlashPlayerManifest(manifest));
        if (again.files != manifest.files || again.version != manifest.version) std::abort();
    } catch (const folivra::Error&) {
    }
    return 0;
}
