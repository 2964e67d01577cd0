// The registry store on the Windows registry.
//
// Both helpers ask for full access (KEY_ALL_ACCESS), for reading too, and take a key from the
// first place that grants it. For HKEY_LOCAL_MACHINE the places are, in order:
//   1. the key in the 32-bit registry view (KEY_WOW64_32KEY), where earlier readers, which were
//      32-bit programs, kept their values; an administrator reads and writes there, so the two
//      kinds of reader share one reading position;
//   2. for keys under "Software", the user's virtual store
//      HKEY_CURRENT_USER\Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node\<rest>, where
//      Windows redirected the writes of an earlier reader run by an ordinary user. An ordinary
//      user gets no full access to HKEY_LOCAL_MACHINE, so this reader keeps its own values there
//      too, and an earlier reader run by the same user still finds them.
// A read takes the value from the first place whose key opens and holds a value of that name;
// a write goes to the first place whose key can be created and written. HKEY_CURRENT_USER has
// one place, the key itself.
#include "registry_store_win32.h"

#include <optional>
#include <string>
#include <vector>

#include "registry_store.h"
#include "text_helpers.h"

namespace folivra::registry_store {
namespace {

KeyOpener& Opener() {
    static KeyOpener opener;
    return opener;
}

LSTATUS OpenKey(HKEY root, const std::string& path, REGSAM access, bool create, HKEY* key) {
    const KeyOpener& opener = Opener();
    return opener ? opener(root, path, access, create, key)
                  : OpenKeyWithSystem(root, path, access, create, key);
}

struct Place {
    HKEY root;
    std::string path;
    REGSAM view;
};

// The key path without its trailing "\"; nullopt when a name in it is empty (a leading "\" or
// "\\" inside) or holds a zero byte, which the registry would read as another key.
std::optional<std::string> KeyPath(std::string_view key) {
    std::string path = RemoveBackslash(key);
    // The registry's names end at a zero byte.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    if (!path.empty() &&
        (path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string::npos)) {
        return std::nullopt;
    }
    return path;
}

// Windows kept a virtual copy of HKEY_LOCAL_MACHINE\Software only.
constexpr std::string_view kSoftware = "software\\";

bool StartsWithSoftware(const std::string& path) {
    return path.size() > kSoftware.size() &&
           LowerAscii(std::string_view(path).substr(0, kSoftware.size())) == kSoftware;
}

std::vector<Place> PlacesOf(RegistryHive hive, const std::string& path) {
    if (hive == RegistryHive::CurrentUser) return {{HKEY_CURRENT_USER, path, 0}};
    std::vector<Place> places{{HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY}};
    if (StartsWithSoftware(path)) {
        places.push_back(
            {HKEY_CURRENT_USER, kVirtualStorePrefix + path.substr(kSoftware.size()), 0});
    }
    return places;
}

class Key {
  public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    bool Open(const Place& place, bool create) {
        return OpenKey(place.root, place.path, KEY_ALL_ACCESS | place.view, create, &key_) ==
               ERROR_SUCCESS;
    }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

std::optional<Value> QueryValue(HKEY key, const std::string& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The value may grow between the two calls: ask again with what it needs then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string data(size, '\0');
        DWORD got = size;
        const LSTATUS result = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(data.data()), &got);
        if (result == ERROR_SUCCESS) {
            data.resize(got);
            return Value{static_cast<ValueType>(type), std::move(data)};
        }
        if (result != ERROR_MORE_DATA) return std::nullopt;
        size = got;
    }
    return std::nullopt;
}

}  // namespace

LSTATUS OpenKeyWithSystem(HKEY root, const std::string& path, REGSAM access, bool create,
                          HKEY* key) {
    if (create) {
        return RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                               nullptr, key, nullptr);
    }
    return RegOpenKeyExA(root, path.c_str(), 0, access, key);
}

void SetKeyOpener(KeyOpener opener) {
    Opener() = std::move(opener);
}

bool WriteValue(RegistryHive hive, std::string_view key, std::string_view name, ValueType type,
                std::string_view data) {
    const auto path = KeyPath(key);
    if (!path || data.size() > MAXDWORD || name.find('\0') != std::string_view::npos) return false;
    const std::string valueName(name);
    for (const Place& place : PlacesOf(hive, *path)) {
        Key opened;
        if (!opened.Open(place, true)) continue;
        if (RegSetValueExA(opened.get(), valueName.c_str(), 0, static_cast<DWORD>(type),
                           reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size())) == ERROR_SUCCESS) {
            return true;
        }
    }
    return false;
}

std::optional<Value> ReadValue(RegistryHive hive, std::string_view key, std::string_view name) {
    const auto path = KeyPath(key);
    if (!path || name.find('\0') != std::string_view::npos) return std::nullopt;
    for (const Place& place : PlacesOf(hive, *path)) {
        Key opened;
        if (!opened.Open(place, false)) continue;
        if (auto value = QueryValue(opened.get(), std::string(name))) return value;
    }
    return std::nullopt;
}

bool KeyExists(RegistryHive hive, std::string_view key) {
    const auto path = KeyPath(key);
    if (!path) return false;
    for (const Place& place : PlacesOf(hive, *path)) {
        Key opened;
        if (opened.Open(place, false)) return true;
    }
    return false;
}

}  // namespace folivra::registry_store
