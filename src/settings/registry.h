#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folivra {

// The registry roots the helpers take: the user's own, and the machine's, which the reader uses
// everywhere.
enum class RegistryHive { CurrentUser, LocalMachine };

// Writes name := value as a string value under AddBackslash(key), creating the key and its
// parents. False on any failure; nothing is shown.
bool RegWriteString(const std::string& key, const std::string& name, const std::string& value,
                    RegistryHive hive);
// The text of a string or expandable-string value under RemoveBackslash(key); "" for a missing
// key or value, another type, or any failure.
std::string RegReadString(const std::string& key, const std::string& name, RegistryHive hive);

// The environment variable that names another store file (tests use it).
inline constexpr const char* kRegistryFileVariable = "FOLIVRA_REGISTRY";

}  // namespace folivra
