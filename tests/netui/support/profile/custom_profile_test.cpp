/*
 * Checks that RemoveCustomProfile deletes a profile's subkey and then the first value whose text
 * names that profile. Setup selects a store under the machine root and fills it with two subkeys
 * and three values. The tests compare two things: the delete calls recorded by the fake kernel,
 * and what the registry still holds afterwards. Seeding does not show up among the recorded calls,
 * so a test can compare the complete call list.
 */
#include <gtest/gtest.h>

#include "netui/support/profile_store.h"
#include "tests/netui/support/settings/fake_kernel.h"

namespace netui {
namespace {

class CustomProfileTest : public test::KernelTest {
protected:
    // The value names sort so that a non-matching entry comes before two that both name Default in
    // different case. That lets a test tell "first match" from "first value" and from "all
    // matches".
    void SetUp() override {
        test::KernelTest::SetUp();
        SetCustomProfileStore(kCustomStoreLocalMachine, kStore);
        PutString(kStore + std::u16string(u"\\Default"), u"SSID", u"default-net");
        PutString(kStore + std::u16string(u"\\Office"), u"SSID", u"office-net");
        PutString(kStore, u"a-first", u"Office");
        PutString(kStore, u"b-match", u"default");
        PutString(kStore, u"c-match-too", u"DEFAULT");
    }
    // The store selection lives outside the fixture object, so it is cleared here rather than left
    // for the next test.
    void TearDown() override {
        SetCustomProfileStore(kCustomStoreLocalMachine, u"");
        test::KernelTest::TearDown();
    }
    // Any failed open counts as absent, not just a missing key.
    static bool KeyExists(const std::u16string& path) {
        plat::HKEY key = nullptr;
        if (plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, path.c_str(), plat::REG_OPTION_BACKUP_RESTORE,
                                plat::KEY_READ, &key) != 0)
            return false;
        plat::RegCloseKey(key);
        return true;
    }

    static constexpr char16_t kStore[] = u"SOFTWARE\\VELMORA\\CustomParams\\Profiles";
};

TEST_F(CustomProfileTest, RemovesTheSubkeyAndTheFirstValueNamingIt) {
    EXPECT_TRUE(RemoveCustomProfile(u"DeFaUlT"));

    // The path carries the caller's spelling, DeFaUlT, although the subkey was created as Default;
    // registry key names ignore case. The order matters too: the subkey goes first, then the
    // value.
    const std::vector<test::KernelCall> expected = {
        {"DeleteRegistryKey", kStore + std::u16string(u"\\DeFaUlT"), u"", u"", 0, 0x80000002u},
        {"DeleteRegistryValue", kStore, u"b-match", u"", 0, 0x80000002u},
    };
    EXPECT_EQ(kernel.Calls(), expected);
    EXPECT_FALSE(KeyExists(kStore + std::u16string(u"\\Default")));
    EXPECT_TRUE(KeyExists(kStore + std::u16string(u"\\Office")));
    EXPECT_FALSE(ReadStringValue(kStore, u"b-match"));
    EXPECT_EQ(ReadStringValue(kStore, u"c-match-too"), u"DEFAULT") << "only the first match goes";
    EXPECT_EQ(ReadStringValue(kStore, u"a-first"), u"Office");
}

TEST_F(CustomProfileTest, NoMatchingSubkeyTouchesNothing) {
    EXPECT_FALSE(RemoveCustomProfile(u"Standard"));
    EXPECT_FALSE(RemoveCustomProfile(u""));
    EXPECT_FALSE(RemoveCustomProfile(u"Défault"));  // only ASCII letters are compared without case
    EXPECT_TRUE(kernel.Calls().empty());
}

TEST_F(CustomProfileTest, RefusedDeleteIsReportedAndTheValueStillGoes) {
    // The two deletions are independent. The result follows the refused subkey, yet a-first, whose
    // text is Office, is still removed, so a failed call can leave a subkey that no value names.
    kernel.deleteKeyResult = plat::ERROR_ACCESS_DENIED;
    EXPECT_FALSE(RemoveCustomProfile(u"office"));
    EXPECT_TRUE(KeyExists(kStore + std::u16string(u"\\Office")));
    EXPECT_FALSE(ReadStringValue(kStore, u"a-first"));
}

TEST_F(CustomProfileTest, StoreOutsideTheMachineRootOrWithoutKernelRemovesNothing) {
    SetCustomProfileStore(1, kStore);
    EXPECT_FALSE(RemoveCustomProfile(u"Default"));
    SetCustomProfileStore(kCustomStoreLocalMachine, u"SOFTWARE\\Nowhere");
    EXPECT_FALSE(RemoveCustomProfile(u"Default"));
    // The valid store is put back first, so the null kernel pointer is the only reason left for
    // the last call to fail.
    SetCustomProfileStore(kCustomStoreLocalMachine, kStore);
    g_pnKernel = nullptr;
    EXPECT_FALSE(RemoveCustomProfile(u"Default"));
    EXPECT_TRUE(kernel.Calls().empty());
    EXPECT_TRUE(KeyExists(kStore + std::u16string(u"\\Default")));
}

}  // namespace
}  // namespace netui
