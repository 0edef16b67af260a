// Read protection: ordinary readers are refused, backup-restore opens read and repair.
#include "registry_test_support.h"

namespace registry_test {
namespace {

// Takes away the right to read one key and checks who is still let through. The fixture writes a
// value and a subkey, opens one ordinary read handle while that is still allowed, and then clears
// the readable mark through a handle made with REG_OPTION_BACKUP_RESTORE. ExpectReadsDenied states
// what the protected state means; the tests run it after switching the store object and again
// after refused repairs. The last test sets the mark back and expects reads to work again.
constexpr const char16_t* kApp = u"Software\\Corp\\Product";

class ProtectedApp : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, kApp, u"VIDPID", u"0BDA:8179"), ERROR_SUCCESS);
        ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product\\LastConnectProfile", u"Name",
                               u"home"),
                  ERROR_SUCCESS);
        // A reader that opened before the key was protected.
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApp, 0, KEY_READ, &earlyReader_), ERROR_SUCCESS);
        // The null subkey makes this a handle to the root, so kApp is given relative to it. An
        // ordinary handle could not clear the mark.
        privileged_ = Create(nullptr, REG_OPTION_BACKUP_RESTORE);
        ASSERT_EQ(RegSetKeyReadable(privileged_, kApp, false), ERROR_SUCCESS);
    }
    void TearDown() override {
        // If an ASSERT stopped SetUp early, a handle may still be null here; closing it then just
        // answers ERROR_INVALID_HANDLE.
        RegCloseKey(earlyReader_);
        RegCloseKey(privileged_);
        RegistryTest::TearDown();
    }

    // Tries three ways in: a new open, a handle that already holds read rights, and a read by
    // path. EXPECT keeps going, so one run shows every way that is wrongly open.
    void ExpectReadsDenied() {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApp, 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApp, 0, KEY_QUERY_VALUE, &key), ERROR_ACCESS_DENIED);
        // KEY_ALL_ACCESS includes reading, so creating over the existing key is refused like an
        // open. A request for KEY_SET_VALUE alone passes.
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApp, 0, KEY_ALL_ACCESS, &key, nullptr),
                  ERROR_ACCESS_DENIED);
        DWORD size = 0;
        // This handle was granted KEY_READ before the mark was cleared, so the refusal shows that
        // the mark is checked on each call and not just at open.
        EXPECT_EQ(RegQueryValueExW(earlyReader_, u"VIDPID", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
        char16_t name[32];
        DWORD cch = 32;
        EXPECT_EQ(RegEnumValueW(earlyReader_, 0, name, &cch, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
        cch = 32;
        EXPECT_EQ(RegEnumKeyExW(earlyReader_, 0, name, &cch), ERROR_ACCESS_DENIED);
        // The preset text shows that a refused read leaves the caller's string as it was.
        std::u16string out = u"untouched";
        EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, kApp, u"VIDPID", out), ERROR_ACCESS_DENIED);
        EXPECT_EQ(out, u"untouched");
    }

    HKEY earlyReader_ = nullptr;
    HKEY privileged_ = nullptr;
};

TEST_F(ProtectedApp, OrdinaryReadsAreDeniedAlsoFromAnotherStoreObject) {
    ExpectReadsDenied();
    SetRegistryStorePath(storePath_);  // the mark is in the file, not in this process
    ExpectReadsDenied();
}

TEST_F(ProtectedApp, ProtectionIsPerKeyAndWritesStayOpen) {
    // The parent lists the key, and a subkey keeps its own mark.
    HKEY corp = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Corp", 0, KEY_READ, &corp), ERROR_SUCCESS);
    char16_t name[32];
    DWORD cch = 32;
    ASSERT_EQ(RegEnumKeyExW(corp, 0, name, &cch), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Product");
    RegCloseKey(corp);
    std::u16string out;
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product\\LastConnectProfile", u"Name", out),
              ERROR_SUCCESS);

    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApp, 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
    EXPECT_EQ(SetValue(writer, u"FirstRun", REG_SZ, SzBytes(u"255")), ERROR_SUCCESS);
    RegCloseKey(writer);
    EXPECT_EQ(RegSetString(HKEY_LOCAL_MACHINE, kApp, u"Dongle", u"1"), ERROR_SUCCESS);
}

TEST_F(ProtectedApp, BackupRestoreReadsAndOnlyItMayRepair) {
    HKEY key = nullptr;
    // The option belongs to this one open; it goes through the same plain root that is refused
    // without it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApp, REG_OPTION_BACKUP_RESTORE, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadValue(key, u"VIDPID", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, SzBytes(u"0BDA:8179"));

    // Neither the plain root nor an ordinary handle may change the mark.
    EXPECT_EQ(RegSetKeyReadable(HKEY_LOCAL_MACHINE, kApp, true), ERROR_ACCESS_DENIED);
    // "Corp\Product" below this handle is the same key as kApp, so a relative path gives no way
    // round the check.
    HKEY ordinary = Create(u"Software");
    EXPECT_EQ(RegSetKeyReadable(ordinary, u"Corp\\Product", true), ERROR_ACCESS_DENIED);
    RegCloseKey(ordinary);
    ExpectReadsDenied();
    EXPECT_EQ(RegSetKeyReadable(privileged_, u"Software\\Missing", true), ERROR_FILE_NOT_FOUND);

    // The repair: the same reads now succeed, also through the handle opened before.
    ASSERT_EQ(RegSetKeyReadable(key, nullptr, true), ERROR_SUCCESS);
    RegCloseKey(key);
    std::u16string out;
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, kApp, u"VIDPID", out), ERROR_SUCCESS);
    EXPECT_EQ(out, u"0BDA:8179");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(earlyReader_, u"VIDPID", nullptr, nullptr, &size), ERROR_SUCCESS);
}

}  // namespace
}  // namespace registry_test
