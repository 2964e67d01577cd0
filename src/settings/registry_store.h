#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "registry.h"

// The registry store behind RegWriteString and RegReadString. On Windows it is the system
// registry (registry_store_win32.cpp, which says where values of HKEY_LOCAL_MACHINE go); elsewhere
// it is the store below (registry_store.cpp).
//
// Elsewhere: one SQLite database file holding keys and typed values under their hive. Key paths are
// opaque texts: never part of a file path, only ever bound as SQL parameters. As in the system
// registry, key and value names compare without regard to ASCII case, a key path with or without a
// trailing "\" names the same key, and creating a key creates its parents. Every call opens the
// file, works in one transaction and closes it again; a failure of any kind becomes false or
// nullopt.
namespace folivra::registry_store {

// Value types, numbered as the system registry numbers them.
enum class ValueType : std::int32_t {
    String = 1,        // REG_SZ: text with its terminating zero byte
    ExpandString = 2,  // REG_EXPAND_SZ: the same, returned unexpanded
    Binary = 3,        // REG_BINARY
    Number = 4,        // REG_DWORD: four bytes, little-endian
};

struct Value {
    ValueType type = ValueType::String;
    std::string data;  // the stored bytes
};

// The store file (SQLite store only): the file named by FOLIVRA_REGISTRY when that is set and not
// empty, otherwise folivra/registry.sqlite3 in the user's data folder ($XDG_DATA_HOME, or
// ~/.local/share). Empty when neither the variable nor a home folder is known. Only its user may
// read it: a write makes the file 0600 and a folder it creates 0700, and tightens an existing store
// file, its journal files and the folivra folder of the data folder to those modes.
std::filesystem::path StorePath();

// Creates the key and its parents and writes the value (replacing one of the same name, whatever
// its type). False when the key path is not valid or the store cannot be opened or written.
bool WriteValue(RegistryHive hive, std::string_view key, std::string_view name, ValueType type,
                std::string_view data);
// The stored value; nullopt for a missing key or value, an invalid key path, or any failure.
std::optional<Value> ReadValue(RegistryHive hive, std::string_view key, std::string_view name);
// True when the key exists (it was created directly or as a parent).
bool KeyExists(RegistryHive hive, std::string_view key);

// The stored bytes of a string value: the text and its terminating zero byte.
std::string StringData(std::string_view text);
// The stored bytes of a number value.
std::string NumberData(std::uint32_t number);

}  // namespace folivra::registry_store
