/*
 * Implements the string helpers on registry_store: a write stores the text plus one terminating
 * zero byte, and a read accepts only string or expandable-string values and returns their bytes up
 * to the first zero.
 */
#include "registry.h"

#include "registry_store.h"
#include "text_helpers.h"

namespace folivra {

namespace registry_store {

// "ab" is stored as three bytes, 'a' 'b' '\0'; RegReadString cuts at that zero.
std::string StringData(std::string_view text) {
    std::string data(text);
    data += '\0';
    return data;
}

std::string NumberData(std::uint32_t number) {
    std::string data(4, '\0');
    // Little-endian, as the Number type expects: 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((number >> (8 * i)) & 0xFFu);
    return data;
}

}  // namespace registry_store

bool RegWriteString(const std::string& key, const std::string& name, const std::string& value,
                    RegistryHive hive) {
    return registry_store::WriteValue(hive, AddBackslash(key), name,
                                      registry_store::ValueType::String,
                                      registry_store::StringData(value));
}

std::string RegReadString(const std::string& key, const std::string& name, RegistryHive hive) {
    const auto value = registry_store::ReadValue(hive, RemoveBackslash(key), name);
    if (!value || (value->type != registry_store::ValueType::String &&
                   value->type != registry_store::ValueType::ExpandString)) {
        return {};
    }
    // Data without any zero byte makes find return npos, so substr keeps all of it.
    return value->data.substr(0, value->data.find('\0'));
}

}  // namespace folivra
