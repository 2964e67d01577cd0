// The Windows store of a scratch registry: every key the store opens is moved under a fresh key
// of the user's own, HKEY_CURRENT_USER\Software\Folivra tests\<n>, one sub-key per place the
// store looks (the machine's 32-bit view, the machine's own view, the user).
#include <random>

#include "registry_store_win32.h"
#include "scratch_registry.h"

namespace folivra::testing {
namespace {

std::string PlaceName(HKEY root, REGSAM access) {
    if (root == HKEY_CURRENT_USER) return "user";
    return (access & KEY_WOW64_32KEY) != 0 ? "machine32" : "machine";
}

}  // namespace

ScratchRegistry::ScratchRegistry() {
    where_ = "Software\\Folivra tests\\" + std::to_string(std::random_device{}());
    registry_store::SetKeyOpener([root = where_](HKEY hive, const std::string& path, REGSAM access,
                                                 bool create, HKEY* key) {
        std::string moved = root + "\\" + PlaceName(hive, access);
        if (!path.empty()) moved += "\\" + path;
        return registry_store::OpenKeyWithSystem(
            HKEY_CURRENT_USER, moved, access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY), create, key);
    });
}

ScratchRegistry::~ScratchRegistry() {
    registry_store::SetKeyOpener(nullptr);
    RegDeleteTreeA(HKEY_CURRENT_USER, where_.c_str());
}

}  // namespace folivra::testing
