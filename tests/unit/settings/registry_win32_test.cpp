// The registry store on the Windows registry. These tests change the machine's registry, so they
// run only under Wine, in the build's own Wine prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>

#include "registry.h"
#include "registry_store.h"
#include "registry_store_win32.h"
#include "registry_value_rules.h"

namespace folivra {
namespace {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The raw value under root\path in the given view, or "(none)".
std::string RawValue(HKEY root, const std::string& path, REGSAM view, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
        return "(none)";
    }
    char data[256] = {};
    DWORD size = sizeof data;
    const LSTATUS result =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(data, size) : "(none)";
}

void WriteRaw(HKEY root, const std::string& path, REGSAM view, const char* name,
              const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class RegistryWin32Test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!UnderWine()) GTEST_SKIP() << "changes the machine's registry; runs under Wine only";
        folder_ = "Folivra tests " + std::to_string(std::random_device{}());
        key_ = "Software\\" + folder_ + "\\EBOOKS\\Book";
        virtualKey_ = registry_store::kVirtualStorePrefix + folder_ + "\\EBOOKS\\Book";
    }
    void TearDown() override {
        registry_store::SetKeyOpener(nullptr);
        if (folder_.empty()) return;
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            HKEY software = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS | view,
                              &software) == ERROR_SUCCESS) {
                RegDeleteTreeA(software, folder_.c_str());
                RegCloseKey(software);
            }
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + folder_).c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, (registry_store::kVirtualStorePrefix + folder_).c_str());
    }

    // Refuses full access to HKEY_LOCAL_MACHINE, as Windows does to an ordinary user; with
    // userToo, refuses the user's own keys as well.
    static void RefuseMachine(bool userToo = false) {
        registry_store::SetKeyOpener(
            [userToo](HKEY root, const std::string& path, REGSAM access, bool create, HKEY* key) {
                if (root == HKEY_LOCAL_MACHINE || userToo) return LSTATUS{ERROR_ACCESS_DENIED};
                return registry_store::OpenKeyWithSystem(root, path, access, create, key);
            });
    }

    std::string folder_;
    std::string key_;
    std::string virtualKey_;
};

TEST_F(RegistryWin32Test, OnlyStringValuesReadAsText) {
    testing_support::ExpectOnlyStringValuesReadAsText(key_);
}

TEST_F(RegistryWin32Test, KeyPathsInAnyCaseAndWithATrailingBackslashAreOneKey) {
    ASSERT_TRUE(RegWriteString(key_ + "\\", "Title", "Book", RegistryHive::LocalMachine));
    EXPECT_EQ(RegReadString(key_, "TITLE", RegistryHive::LocalMachine), "Book");
    std::string upper = key_;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    EXPECT_EQ(RegReadString(upper + "\\", "title", RegistryHive::LocalMachine), "Book");
    // The whole path of keys was made; the user's hive is another place.
    EXPECT_TRUE(
        registry_store::KeyExists(RegistryHive::LocalMachine, "Software\\" + folder_ + "\\EBOOKS"));
    EXPECT_EQ(RegReadString(key_, "Title", RegistryHive::CurrentUser), "");
    EXPECT_EQ(RegReadString(key_, "LastPage", RegistryHive::LocalMachine), "");
    EXPECT_EQ(RegReadString(key_ + "\\Deeper", "Title", RegistryHive::LocalMachine), "");
}

TEST_F(RegistryWin32Test, KeyPathsWithEmptyNamesOrZeroBytesAreRefused) {
    const std::string keys[] = {"\\" + key_, "Software\\\\" + folder_, key_ + "\\\\",
                                key_ + std::string("\0x", 2)};
    for (const std::string& key : keys) {
        EXPECT_FALSE(RegWriteString(key, "Title", "Book", RegistryHive::LocalMachine)) << key;
        EXPECT_EQ(RegReadString(key + "\\", "Title", RegistryHive::LocalMachine), "") << key;
    }
}

// Earlier readers were 32-bit programs: the machine's values sit in the 32-bit view.
TEST_F(RegistryWin32Test, TheMachinesValuesLiveInThe32BitView) {
    ASSERT_TRUE(RegWriteString(key_, "LastPage", "pages/new.htm", RegistryHive::LocalMachine));
    EXPECT_EQ(RawValue(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY, "LastPage"),
              std::string("pages/new.htm\0", 14));
    EXPECT_EQ(RawValue(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_64KEY, "LastPage"), "(none)");

    WriteRaw(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY, "LastPage", "pages/old.htm");
    EXPECT_EQ(RegReadString(key_, "LastPage", RegistryHive::LocalMachine), "pages/old.htm");
}

// An ordinary user gets no full access to HKEY_LOCAL_MACHINE: the reader reads what Windows kept
// in the user's virtual store for an earlier reader, and keeps its own values there.
TEST_F(RegistryWin32Test, AnOrdinaryUserUsesTheVirtualStore) {
    WriteRaw(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY, "LastPage", "pages/machine.htm");
    WriteRaw(HKEY_CURRENT_USER, virtualKey_, 0, "LastPage", "pages/earlier.htm");
    RefuseMachine();
    EXPECT_EQ(RegReadString(key_, "LastPage", RegistryHive::LocalMachine), "pages/earlier.htm");

    ASSERT_TRUE(RegWriteString(key_, "LastPage", "pages/mine.htm", RegistryHive::LocalMachine));
    EXPECT_EQ(RawValue(HKEY_CURRENT_USER, virtualKey_, 0, "LastPage"),
              std::string("pages/mine.htm\0", 15));
    EXPECT_EQ(RegReadString(key_, "LastPage", RegistryHive::LocalMachine), "pages/mine.htm");
    EXPECT_EQ(RawValue(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY, "LastPage"),
              std::string("pages/machine.htm\0", 18));

    // With full access the machine's value comes first again.
    registry_store::SetKeyOpener(nullptr);
    EXPECT_EQ(RegReadString(key_, "LastPage", RegistryHive::LocalMachine), "pages/machine.htm");
}

// A machine key that holds no such value leaves the lookup to the virtual store.
TEST_F(RegistryWin32Test, AValueMissingFromTheMachinesKeyIsLookedForInTheVirtualStore) {
    WriteRaw(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY, "Title", "Book");
    WriteRaw(HKEY_CURRENT_USER, virtualKey_, 0, "LastPage", "pages/earlier.htm");
    EXPECT_EQ(RegReadString(key_, "LastPage", RegistryHive::LocalMachine), "pages/earlier.htm");
}

TEST_F(RegistryWin32Test, WhereNothingGrantsFullAccessReadsAreEmptyAndWritesFail) {
    WriteRaw(HKEY_CURRENT_USER, virtualKey_, 0, "LastPage", "pages/earlier.htm");
    RefuseMachine(true);
    EXPECT_FALSE(RegWriteString(key_, "LastPage", "pages/mine.htm", RegistryHive::LocalMachine));
    EXPECT_EQ(RegReadString(key_, "LastPage", RegistryHive::LocalMachine), "");
    EXPECT_FALSE(RegWriteString(key_, "Title", "Book", RegistryHive::CurrentUser));
    // Keys outside "Software" have no virtual store.
    RefuseMachine();
    EXPECT_FALSE(RegWriteString("System\\" + folder_, "Title", "Book", RegistryHive::LocalMachine));
}

}  // namespace
}  // namespace folivra
