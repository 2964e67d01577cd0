#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The Windows registry store's one seam: how a key is opened or created. Tests replace it to
// refuse access where Wine would grant it (an ordinary user under HKEY_LOCAL_MACHINE).
namespace folivra::registry_store {

// Opens (create false) or creates the key path under root with the access asked for, which
// includes the registry view; a Win32 error code, ERROR_SUCCESS with *key set on success.
using KeyOpener = std::function<LSTATUS(HKEY root, const std::string& path, REGSAM access,
                                        bool create, HKEY* key)>;

// The system's own RegOpenKeyExA and RegCreateKeyExA.
LSTATUS OpenKeyWithSystem(HKEY root, const std::string& path, REGSAM access, bool create,
                          HKEY* key);
// Replaces the opener; an empty one restores OpenKeyWithSystem.
void SetKeyOpener(KeyOpener opener);

// Where the store looks for a key of HKEY_LOCAL_MACHINE, in order: the 32-bit registry view (where
// earlier, 32-bit readers kept their values), then the copy that Windows kept in the user's
// virtual store for a 32-bit program that could not write there.
inline constexpr const char* kVirtualStorePrefix =
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\";

}  // namespace folivra::registry_store
