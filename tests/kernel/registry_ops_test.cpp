// The library's registry operations write the store the program reads, repair read rights, and
// read the program's profile back (keys scrambled) so that Connect knows the network.
#include <filesystem>

#include "platform/sys/registry.h"
#include "radiocore/key_scrambling.h"
#include "sim_fixture.h"

namespace radiocore::test {
namespace {

// Writes registry values through the kernel's calls and checks them with the platform's own
// registry functions, so both must work on one store. The fixture points that store at a folder of
// the test's own before the test body calls Start, and puts the path back afterwards. One test
// takes read access away and has the kernel restore it. The last goes the other way: values stored
// under ProfileData supply the key that Connect was not given.
class RegistryOpsTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        // The test name keeps the tests of one run apart. The seed can repeat between runs, so the
        // same path may come back, and leftovers are removed before the store is opened there.
        folder = std::filesystem::temp_directory_path() /
                 ("radiocore-reg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        plat::SetRegistryStorePath((folder / "registry.db").string());
    }
    void TearDown() override {
        // The base class destroys the simulator first, while its store is still in place. Only
        // then is the path changed and the folder deleted.
        SimFixture::TearDown();
        plat::SetRegistryStorePath("");
        std::filesystem::remove_all(folder);
    }

    // What the program sees with a plain read.
    static plat::LSTATUS PlainRead(const std::u16string& key, const std::u16string& name,
                                   std::u16string& out) {
        return plat::RegGetString(plat::HKEY_LOCAL_MACHINE, key, name, out);
    }

    std::filesystem::path folder;
};

constexpr char16_t kApp[] = u"Software\\Corp\\Prod";
constexpr std::uint32_t kHklm = RCL_ROOT_LOCAL_MACHINE;

TEST_F(RegistryOpsTest, WritesAndDeletesInTheSharedStore) {
    Start();
    EXPECT_EQ(kernel().SetRegistryString(kApp, u"SetupStatus", u"255", kHklm, 0), 0);
    EXPECT_EQ(kernel().SetRegistryDword(kApp, u"Count", 7, kHklm, 0), 0);
    std::u16string text;
    EXPECT_EQ(PlainRead(kApp, u"SetupStatus", text), plat::ERROR_SUCCESS);
    EXPECT_EQ(text, u"255");
    plat::HKEY key = nullptr;
    ASSERT_EQ(plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, kApp, 0, plat::KEY_READ, &key),
              plat::ERROR_SUCCESS);
    // On input, size is the room in the buffer, so it has to hold sizeof value before the query.
    plat::DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(plat::RegQueryValueExW(key, u"Count", &type, reinterpret_cast<std::uint8_t*>(&value), &size),
              0);
    plat::RegCloseKey(key);
    EXPECT_EQ(type, plat::REG_DWORD);
    EXPECT_EQ(value, 7u);

    EXPECT_EQ(kernel().DeleteRegistryValue(kApp, u"Count", kHklm, 0), 0);
    // Deleting the same value a second time must report an error, which also proves that the first
    // call removed it.
    EXPECT_NE(kernel().DeleteRegistryValue(kApp, u"Count", kHklm, 0), 0);
    EXPECT_EQ(
        kernel().SetRegistryString(u"Software\\Corp\\Prod\\ProfileData", u"NetworkName", u"X", kHklm, 0), 0);
    EXPECT_EQ(kernel().DeleteRegistryKey(u"Software\\Corp\\Prod\\ProfileData", kHklm, 0), 0);
    EXPECT_EQ(PlainRead(u"Software\\Corp\\Prod\\ProfileData", u"NetworkName", text),
              plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(PlainRead(kApp, u"SetupStatus", text), plat::ERROR_SUCCESS);  // the parent stays

    // Only HKEY_LOCAL_MACHINE, and never the whole root.
    EXPECT_NE(kernel().SetRegistryString(kApp, u"X", u"1", 0x80000001u, 0), 0);
    EXPECT_NE(kernel().DeleteRegistryKey(u"", kHklm, 0), 0);
    // A null key path comes back as an error code.
    EXPECT_NE(kernel().SetRegistryString(nullptr, u"X", u"1", kHklm, 0), 0);
}

TEST_F(RegistryOpsTest, GrantMakesAProtectedKeyReadableAgain) {
    Start();
    const std::u16string last = std::u16string(kApp) + u"\\LastConnectProfile";
    kernel().SetRegistryString(last.c_str(), u"NetworkName", u"Home", kHklm, 0);
    plat::HKEY parent = nullptr;
    ASSERT_EQ(plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, kApp, plat::REG_OPTION_BACKUP_RESTORE,
                                  plat::KEY_ALL_ACCESS, &parent),
              0);
    // Readability is changed through the parent's handle and the child's name, so the child itself
    // need not be opened.
    ASSERT_EQ(plat::RegSetKeyReadable(parent, u"LastConnectProfile", false), 0);
    plat::RegCloseKey(parent);
    std::u16string text;
    // Proves that the key really is locked. Without this check the successful read below would say
    // nothing about the grant.
    EXPECT_EQ(PlainRead(last, u"NetworkName", text), plat::ERROR_ACCESS_DENIED);

    // The root comes last here, while the set and delete calls take it before their final 0.
    EXPECT_EQ(kernel().GrantRegistryKeyAccess(last.c_str(), 0, kHklm), 0);
    EXPECT_EQ(PlainRead(last, u"NetworkName", text), plat::ERROR_SUCCESS);
    EXPECT_EQ(text, u"Home");
}

TEST_F(RegistryOpsTest, TheProgramsProfileIsReadBack) {
    Start();
    const ConnectPar home = Par(u"Home", 0x200008);
    // Neither the parameters nor the store holds a key for Home yet, so the connection is refused.
    // The same call succeeds below once the profile is stored.
    EXPECT_EQ(kernel().Connect(&home), RCL_FAILED);

    // The profile as the program writes it before connecting: numbers, a scrambled passphrase.
    const std::u16string key = std::u16string(kApp) + u"\\ProfileData";
    kernel().SetRegistryString(key.c_str(), u"NetworkName", u"Home", kHklm, 0);
    kernel().SetRegistryDword(key.c_str(), u"AdvancedAuthenticationType", 7, kHklm, 0);
    kernel().SetRegistryDword(key.c_str(), u"EncryptionAlg", 6, kHklm, 0);
    kernel().SetRegistryDword(key.c_str(), u"HexEntryPp", 0, kHklm, 0);
    // The scrambled text is the key SmallWorld gives Home, so the join works only if the kernel
    // unscrambles it correctly.
    kernel().SetRegistryString(key.c_str(), u"Passphrase", ScrambleKey(u"sunflower42").c_str(), kHklm, 0);
    EXPECT_EQ(kernel().Connect(&home), 0);
    Pass(400);
    EXPECT_EQ(rec.Take().front(), "OnWKAssociated");

    // A key that was not scrambled is no key.
    kernel().SetRegistryString(key.c_str(), u"NetworkName", u"Wep", kHklm, 0);
    kernel().SetRegistryDword(key.c_str(), u"AdvancedAuthenticationType", 5, kHklm, 0);
    kernel().SetRegistryString(key.c_str(), u"Passphrase", u"plain-text!", kHklm, 0);
    const ConnectPar wep = Par(u"Wep", 0);
    EXPECT_EQ(kernel().Connect(&wep), RCL_FAILED);

    // A WEP profile keeps its keys in the shared-key values.
    kernel().SetRegistryDword(key.c_str(), u"AdvancedAuthenticationType", 3, kHklm, 0);
    kernel().SetRegistryDword(key.c_str(), u"EncryptionAlg", 1, kHklm, 0);
    // The index counts from zero: defaultKey 1 goes with SharedKey2. The unusable Passphrase from
    // the step above is still stored, and must not get in the way.
    kernel().SetRegistryDword(key.c_str(), u"defaultKey", 1, kHklm, 0);
    kernel().SetRegistryString(key.c_str(), u"SharedKey2", ScrambleKey(u"A1B2C3D4E5").c_str(), kHklm, 0);
    // Empties the recorder so that the list checked below starts with this connection.
    rec.Take();
    EXPECT_EQ(kernel().Connect(&wep), 0);
    Pass(400);
    // OnWKDisconnected comes first because the adapter was still joined to Home when it was told
    // to join Wep.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"OnWKDisconnected", "OnWKAssociated", "OnWKIPChanged",
                                                    "OnWKGatewayReplied(1)", "OnWKInternetReplied(1)"}));
}

}  // namespace
}  // namespace radiocore::test
