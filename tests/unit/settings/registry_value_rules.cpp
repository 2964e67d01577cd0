/*
 * Checks the typed-value rules on whichever store the calling test sets up. Each case is written
 * raw under one value name with registry_store::WriteValue and read back through RegReadString.
 * Then RegWriteString overwrites that name, and the raw type and bytes are checked. Every write
 * uses the same name, so each case replaces the one before.
 */
#include "registry_value_rules.h"

#include <gtest/gtest.h>

#include <string_view>

#include "registry.h"
#include "registry_store.h"

namespace folivra::testing_support {

void ExpectOnlyStringValuesReadAsText(const std::string& key) {
    using registry_store::ValueType;
    struct Case {
        ValueType type;
        std::string data;
        std::string_view text;
    };
    const Case cases[] = {
        {ValueType::String, registry_store::StringData("pages/a.htm"), "pages/a.htm"},
        {ValueType::ExpandString, registry_store::StringData("%TEMP%\\a"), "%TEMP%\\a"},
        {ValueType::String, std::string("a\0b\0", 4), "a"},  // up to the first zero byte
        {ValueType::String, "no zero", "no zero"},
        {ValueType::String, "", ""},
        {ValueType::String, registry_store::StringData("Caf\xE9"), "Caf\xE9"},
        {ValueType::Number, registry_store::NumberData(7), ""},
        {ValueType::Binary, "text", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(registry_store::WriteValue(RegistryHive::LocalMachine, key, "LastPage", c.type,
                                               c.data));
        EXPECT_EQ(RegReadString(key, "LastPage", RegistryHive::LocalMachine), c.text)
            << static_cast<int>(c.type) << " " << c.data;
    }
    // The last case left a Binary value, so this write must replace a non-string type.
    ASSERT_TRUE(RegWriteString(key, "LastPage", "b.htm", RegistryHive::LocalMachine));
    const auto stored = registry_store::ReadValue(RegistryHive::LocalMachine, key, "LastPage");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, ValueType::String);
    // Five letters plus the terminating zero make six stored bytes.
    EXPECT_EQ(stored->data, std::string("b.htm\0", 6));
}

}  // namespace folivra::testing_support
