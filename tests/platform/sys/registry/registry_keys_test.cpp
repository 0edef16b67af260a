// Keys: paths, handles, enumeration, delete tree, deleted keys and where the store lives.
#include <sys/stat.h>

#include <algorithm>

#include "registry_test_support.h"

namespace registry_test {
namespace {

using RegistryKeys = RegistryTest;

// Asks for index 0, 1, 2 and so on until a call fails, and expects that failure to be the regular
// end of the list. The buffer holds the longest name the store accepts, 255 characters, and its
// zero.
std::vector<std::u16string> SubkeyNames(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD cch = 256;
        const LSTATUS status = RegEnumKeyExW(key, i, name, &cch);
        if (status != ERROR_SUCCESS) {
            EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);
            break;
        }
        // `cch` has come back as the length without the zero.
        names.emplace_back(name, cch);
    }
    return names;
}

TEST_F(RegistryKeys, CreateOpenAndCaseOfKeyNames) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product", 0, KEY_ALL_ACCESS, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(SetValue(key, u"V", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    RegCloseKey(key);

    // The same path in other capitals must find the key just made and not create a second one.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\corp\\PRODUCT", 0, KEY_ALL_ACCESS, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    // Relative opens below a handle, and the first spelling kept in enumeration.
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software", 0, KEY_READ, &software), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(software, u"cORP\\pRODUCT", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // Value names ignore case as well: the value was written as "V".
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(SubkeyNames(software), std::vector<std::u16string>{u"Corp"});
    RegCloseKey(software);

    // Empty or null subkey: a new handle to the same key.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(key), std::vector<std::u16string>{u"Software"});
    RegCloseKey(key);
}

TEST_F(RegistryKeys, BadArgumentsAndHandles) {
    const std::u16string longest(255, u'k');
    const std::u16string tooLong(256, u'k');
    // 0xDC00 is the second half of a surrogate pair; without a first half before it the name is
    // not valid UTF-16.
    const char16_t unpaired[] = {u'k', 0xDC00, 0};
    struct Case {
        std::u16string path;
        LSTATUS expected;
    };
    // Empty parts, a backslash at either end and a part of 256 characters are refused, while 255
    // is still allowed. The last path holds the SQL wildcards % and _ and both kinds of quote,
    // which must count as ordinary characters.
    const std::vector<Case> cases = {
        {u"a\\\\b", ERROR_INVALID_PARAMETER},
        {u"\\a", ERROR_INVALID_PARAMETER},
        {u"a\\", ERROR_INVALID_PARAMETER},
        {tooLong, ERROR_INVALID_PARAMETER},
        {unpaired, ERROR_INVALID_PARAMETER},
        {longest, ERROR_SUCCESS},
        {u"with space\\and.dots\\%_'\"", ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        // Preset to a value that is not null, so the check below shows that a failed call itself
        // clears the handle.
        HKEY key = reinterpret_cast<HKEY>(1);
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, c.path.c_str(), 0, KEY_ALL_ACCESS, &key, nullptr),
                  c.expected)
            << Utf16ToUtf8(c.path);
        if (c.expected == ERROR_SUCCESS) {
            RegCloseKey(key);
        } else {
            EXPECT_EQ(key, nullptr);
        }
    }

    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Missing", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"x", 1 /* volatile */, KEY_READ, &key),
              ERROR_INVALID_PARAMETER);
    // A missing place for the result is a bad parameter, while a null parent on the next line is a
    // bad handle.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExW(nullptr, u"x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);

    // Closed handles are dead; the predefined root may be "closed" harmlessly.
    key = Create(u"Software\\A");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // `key` still holds the old value on purpose. No handle is opened in between, so that value
    // cannot have been given out again.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetValue(key, u"V", REG_DWORD, DwordBytes(1)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);

    // A handle keeps the rights it was opened with.
    HKEY reader = nullptr;
    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A", 0, KEY_READ, &reader), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A", 0, KEY_WRITE, &writer), ERROR_SUCCESS);
    EXPECT_EQ(SetValue(reader, u"V", REG_DWORD, DwordBytes(1)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeW(reader, nullptr), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(reader, u"Child", 0, KEY_ALL_ACCESS, &child, nullptr), ERROR_ACCESS_DENIED);
    ASSERT_EQ(SetValue(writer, u"V", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    DWORD size = 0;
    // Write rights do not include reading, so even asking for the size is refused; the reader then
    // sees what the writer stored.
    EXPECT_EQ(RegQueryValueExW(writer, u"V", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExW(reader, u"V", nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

TEST_F(RegistryKeys, EnumerationIsOrderedWithoutCaseAndHonoursBufferSizes) {
    HKEY store = Create(u"Software\\Corp\\CustomParams\\Profiles");
    // Created out of order, so the order checked below must come from the enumeration.
    for (const char16_t* name : {u"home", u"Office", u"cafe", u"Airport"}) {
        HKEY sub = nullptr;
        ASSERT_EQ(RegCreateKeyExW(store, name, 0, KEY_ALL_ACCESS, &sub, nullptr), ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    // By plain character codes "Office" would come before "cafe", because capitals sort ahead of
    // small letters.
    EXPECT_EQ(SubkeyNames(store), (std::vector<std::u16string>{u"Airport", u"cafe", u"home", u"Office"}));

    // Room for "Airport" but not its zero: ERROR_MORE_DATA with the length needed, buffer untouched.
    char16_t name[8];
    std::fill(std::begin(name), std::end(name), u'#');
    DWORD cch = 7;
    EXPECT_EQ(RegEnumKeyExW(store, 0, name, &cch), ERROR_MORE_DATA);
    // The length comes back without the zero, so a caller must add one: 7 was too small, and 8
    // fits below.
    EXPECT_EQ(cch, 7u);
    EXPECT_EQ(name[0], u'#');
    cch = 8;
    EXPECT_EQ(RegEnumKeyExW(store, 0, name, &cch), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Airport");
    cch = 8;
    // Four subkeys have the indexes 0 to 3.
    EXPECT_EQ(RegEnumKeyExW(store, 4, name, &cch), ERROR_NO_MORE_ITEMS);

    // Values: a name that fits with data that does not gives both sizes and writes neither.
    ASSERT_EQ(SetValue(store, u"First", REG_SZ, SzBytes(u"home")), ERROR_SUCCESS);
    std::fill(std::begin(name), std::end(name), u'#');
    std::uint8_t data[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    DWORD type = 0;
    DWORD cb = sizeof data;
    cch = 8;
    EXPECT_EQ(RegEnumValueW(store, 0, name, &cch, &type, data, &cb), ERROR_MORE_DATA);
    // "home" with its zero is 5 characters of 2 bytes each. The name's length, 5, is reported too
    // although the name is not written.
    EXPECT_EQ(cb, 10u);
    EXPECT_EQ(cch, 5u);
    EXPECT_EQ(name[0], u'#');
    EXPECT_EQ(data[0], 0xAA);
    // Without a data buffer, name and size only.
    cch = 8;
    // A size of 0 without a buffer is a question and not a buffer that is too small, so the call
    // succeeds.
    cb = 0;
    ASSERT_EQ(RegEnumValueW(store, 0, name, &cch, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"First");
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(cb, 10u);
    cch = 8;
    EXPECT_EQ(RegEnumValueW(store, 1, name, &cch, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(store);
}

TEST_F(RegistryKeys, DeleteTreeRemovesExactlyTheSubtree) {
    HKEY app = Create(u"Software\\Corp\\Product");
    // Siblings whose names sort right around "Profiles" must survive its deletion.
    for (const char16_t* path :
         {u"Profiles\\one\\deep", u"Profiles\\two", u"Profiles 2", u"ProfilesX", u"Profiles]", u"Profile"}) {
        HKEY key = nullptr;
        // Creating "Profiles\one\deep" also makes the missing keys above it, which the deletion
        // must find as well.
        ASSERT_EQ(RegCreateKeyExW(app, path, 0, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(SetValue(key, u"V", REG_DWORD, DwordBytes(7)), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    ASSERT_EQ(SetValue(app, u"Kept", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteTreeW(app, u"PROFILES"), ERROR_SUCCESS);
    // "]" has the code right after the backslash, so a range reaching one step too far past
    // "Profiles\" would take "Profiles]" along. It sorts before "ProfilesX" because letters
    // compare as small ones: 0x5D against 0x78.
    EXPECT_EQ(SubkeyNames(app),
              (std::vector<std::u16string>{u"Profile", u"Profiles 2", u"Profiles]", u"ProfilesX"}));
    for (const char16_t* gone : {u"Profiles", u"Profiles\\one", u"Profiles\\one\\deep"}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(app, gone, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << Utf16ToUtf8(gone);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(app, u"ProfilesX", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // The value must have survived too, not just the name of the key.
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    // The first call has removed the key, so a second delete finds nothing.
    EXPECT_EQ(RegDeleteTreeW(app, u"Profiles"), ERROR_FILE_NOT_FOUND);

    // A recreated key starts empty: no value of the old one comes back.
    ASSERT_EQ(RegCreateKeyExW(app, u"Profiles\\two", 0, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // No subkey: everything below goes, the key itself stays.
    EXPECT_EQ(RegDeleteTreeW(app, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(app).empty());
    EXPECT_EQ(RegQueryValueExW(app, u"Kept", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // The handle still works after everything below its key is gone; a deleted key would answer
    // ERROR_KEY_DELETED.
    ASSERT_EQ(SetValue(app, u"Again", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    RegCloseKey(app);
}

TEST_F(RegistryKeys, HandleOfADeletedKeyAnswersKeyDeleted) {
    HKEY profile = Create(u"Software\\Corp\\Product\\ProfileData");
    // A handle further down in the subtree must die with it, although the delete names just the
    // key above.
    HKEY below = Create(u"Software\\Corp\\Product\\ProfileData\\Sub");
    ASSERT_EQ(SetValue(profile, u"NetworkName", REG_SZ, SzBytes(u"home")), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product\\ProfileData"), ERROR_SUCCESS);

    // The same path created again is another key: the old handles stay deleted.
    HKEY again = Create(u"Software\\Corp\\Product\\ProfileData");
    ASSERT_EQ(SetValue(again, u"NetworkName", REG_SZ, SzBytes(u"new")), ERROR_SUCCESS);

    for (HKEY dead : {profile, below}) {
        DWORD size = 0;
        char16_t name[16];
        DWORD cch = 16;
        HKEY child = nullptr;
        // The new key at this path does have a NetworkName, so finding it would mean that the
        // handle follows the path and not the key it was opened on.
        EXPECT_EQ(RegQueryValueExW(dead, u"NetworkName", nullptr, nullptr, &size), ERROR_KEY_DELETED);
        EXPECT_EQ(SetValue(dead, u"NetworkName", REG_SZ, SzBytes(u"x")), ERROR_KEY_DELETED);
        EXPECT_EQ(RegDeleteValueW(dead, u"NetworkName"), ERROR_KEY_DELETED);
        EXPECT_EQ(RegEnumKeyExW(dead, 0, name, &cch), ERROR_KEY_DELETED);
        EXPECT_EQ(RegEnumValueW(dead, 0, name, &cch, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegCreateKeyExW(dead, u"Child", 0, KEY_ALL_ACCESS, &child, nullptr), ERROR_KEY_DELETED);
        // Child does not exist either, but the deleted parent is reported first.
        EXPECT_EQ(RegOpenKeyExW(dead, u"Child", 0, KEY_READ, &child), ERROR_KEY_DELETED);
        EXPECT_EQ(RegDeleteTreeW(dead, nullptr), ERROR_KEY_DELETED);
        // A dead handle still has to be closed, and closing it succeeds.
        EXPECT_EQ(RegCloseKey(dead), ERROR_SUCCESS);
    }
    std::u16string out;
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product\\ProfileData", u"NetworkName", out),
              ERROR_SUCCESS);
    // The refused write of "x" through the old handles must not have landed in the new key.
    EXPECT_EQ(out, u"new");
    RegCloseKey(again);
}

TEST_F(RegistryKeys, StoreLocationSettingEnvironmentAndDefault) {
    // Restore the environment whatever happens.
    struct SavedEnv {
        std::string name;
        bool had;
        // A copy, because the text getenv returns may change or vanish once the variable is set
        // again.
        std::string value;
        explicit SavedEnv(const char* n)
            : name(n), had(std::getenv(n) != nullptr), value(had ? std::getenv(n) : "") {}
        // A variable that was not set before is removed again and not left empty. This also runs
        // when an ASSERT leaves the test early.
        ~SavedEnv() { had ? ::setenv(name.c_str(), value.c_str(), 1) : ::unsetenv(name.c_str()); }
    } savedStore("NETUI_REGISTRY_STORE"), savedState("XDG_STATE_HOME");

    const std::string state = (folder_.path() / "state").string();
    ::unsetenv("NETUI_REGISTRY_STORE");
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // An empty path drops the explicit choice made before, so the location is worked out from the
    // environment, which is therefore prepared first.
    SetRegistryStorePath("");
    EXPECT_EQ(RegistryStorePath(), state + "/netui/registry.db");
    // Neither "state" nor "netui" exists yet, so this first write has to create the folders along
    // with the file.
    ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", u"default"), ERROR_SUCCESS);
    struct stat info {};
    ASSERT_EQ(::stat((state + "/netui").c_str(), &info), 0);
    // The mask removes the file type bits from st_mode. What remains must give rights to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((state + "/netui/registry.db").c_str(), &info), 0);

    const std::string fromEnv = (folder_.path() / "env" / "store.db").string();
    ::setenv("NETUI_REGISTRY_STORE", fromEnv.c_str(), 1);
    SetRegistryStorePath("");
    // XDG_STATE_HOME is still set, so this also shows that NETUI_REGISTRY_STORE goes before it.
    EXPECT_EQ(RegistryStorePath(), fromEnv);

    // An explicit path wins; a handle stays on the store it was opened in.
    const std::string other = (folder_.path() / "other.db").string();
    SetRegistryStorePath(other);
    EXPECT_EQ(RegistryStorePath(), other);
    HKEY onOther = Create(u"Software\\A");
    SetRegistryStorePath(storePath_);
    // The current store has changed since the handle was opened, yet this write goes to other.db:
    // the value is missing from the current store and appears after switching back.
    ASSERT_EQ(SetValue(onOther, u"Where", REG_SZ, SzBytes(u"other")), ERROR_SUCCESS);
    RegCloseKey(onOther);
    std::u16string out;
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"Where", out), ERROR_FILE_NOT_FOUND);
    SetRegistryStorePath(other);
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"Where", out), ERROR_SUCCESS);
    EXPECT_EQ(out, u"other");
}

}  // namespace
}  // namespace registry_test
