#include "registry.h"

#include "registry_store.h"
#include "text_helpers.h"

namespace folivra {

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
    return value->data.substr(0, value->data.find('\0'));
}

}  // namespace folivra
