/*
 * Saves connection profiles through SaveConnectProfile and compares the registry values it leaves
 * with the expected ones. A test starts from BaseProfile, changes the fields it cares about, and
 * usually calls Save, which resets the fixture, stores the profile and reads the whole key back as
 * a name-to-value map. Some tests compare that complete map, others single entries, including
 * entries that must be absent. Tests that need a special kernel state, or two saves into the same
 * key, call SaveConnectProfile directly.
 */
#include "netui/support/profile_store.h"

#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "radiocore/key_scrambling.h"
#include "tests/netui/support/settings/fake_kernel.h"

namespace netui {
namespace {

using Value = std::variant<std::uint32_t, std::u16string>;
using Values = std::map<std::u16string, Value>;

// Both the read-back helpers and the check on recorded kernel calls use this path, so it must
// match the key the saving code writes to.
constexpr char16_t kProfileKey[] = u"Software\\VELMORA\\KRA4400\\ProfileData";

// Fills a fixed-size text field of the profile. The array length is deduced, so the bound check
// follows the field if its size changes.
template <std::size_t N>
void Copy(char16_t (&buffer)[N], std::u16string_view text) {
    // Strictly less leaves room for the terminator. A failed ASSERT returns from this function
    // only: the field then stays as it was and the calling test carries on.
    ASSERT_LT(text.size(), N);
    std::fill(std::begin(buffer), std::end(buffer), u'\0');
    std::copy(text.begin(), text.end(), buffer);
}

// A valid infrastructure profile that the tests vary. The fields set here have known results:
// channel 6 is stored as 2437, transmit power 2048 as 0, preamble 2 as 0 and wireless mode 0x2 as
// 0xA00C.
ProfileNote BaseProfile() {
    ProfileNote note;
    // Zeroing gives every field not set below a defined value. Tests rely on that: network type 0
    // is infrastructure, and the WEP keys and passphrase start out empty.
    std::memset(&note, 0, sizeof note);
    Copy(note.szProfileName, u"Home");
    Copy(note.sConnectPar.szNetworkName, u"HomeNet");
    const std::uint8_t bssid[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe};
    std::copy(std::begin(bssid), std::end(bssid), note.sConnectPar.Bssid);
    note.sConnectPar.wChannel = 6;
    note.sConnectPar.wTxPower = 2048;
    note.sConnectPar.wPreamble = 2;
    note.sConnectPar.wFragThreshold = 2346;
    note.sConnectPar.wRtsThreshold = 2347;
    note.dwWirelessMode = 0x2;
    return note;
}

// Adds whole-key snapshots to the kernel fixture, so a test can state everything a save should
// have written, and notice what it should not have.
class SaveProfileTest : public test::KernelTest {
protected:
    // Every value the key holds, read back from the store.
    Values StoredValues() {
        Values values;
        plat::HKEY key = nullptr;
        // A key that cannot be opened gives an empty map, so a save that wrote nothing shows up as
        // missing values.
        if (plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, kProfileKey, 0, plat::KEY_READ, &key) != 0)
            return values;
        for (plat::DWORD i = 0;; ++i) {
            char16_t name[256];
            // RegEnumValueW takes the buffer capacity in this variable and returns the name length
            // without the terminator, so it has to be set again on every pass.
            plat::DWORD length = 256;
            plat::DWORD type = 0;
            // Any non-zero result ends the loop, which normally means the index has run past the
            // last value.
            if (plat::RegEnumValueW(key, i, name, &length, &type, nullptr, nullptr) != 0)
                break;
            const std::u16string valueName(name, length);
            // Anything that is not a DWORD is read as text, which matches the two alternatives of
            // Value.
            if (type == plat::REG_DWORD)
                values[valueName] = *ReadDwordValue(kProfileKey, valueName);
            else
                values[valueName] = *ReadStringValue(kProfileKey, valueName);
        }
        plat::RegCloseKey(key);
        return values;
    }

    // Saves `note` into an empty key and answers what was stored.
    Values Save(const ProfileNote& note) {
        // Values that a save skips keep their old content, so a second save in the same test needs
        // a fresh key. The framework's own final TearDown then pairs with the SetUp called here.
        TearDown();
        SetUp();
        EXPECT_TRUE(SaveConnectProfile(note));
        return StoredValues();
    }

    // Expected texts are built with the same scrambling function whose inverse the WPA2 test uses
    // to recover the key.
    static std::u16string Scrambled(std::u16string_view key) { return radiocore::ScrambleKey(key); }
    // All four shared keys are expected on every full comparison; one that is not given is
    // expected as the scrambled form of empty text.
    static Values SharedKeys(std::u16string_view k1 = u"", std::u16string_view k2 = u"",
                             std::u16string_view k3 = u"", std::u16string_view k4 = u"") {
        return {{u"SharedKey1", Scrambled(k1)},
                {u"SharedKey2", Scrambled(k2)},
                {u"SharedKey3", Scrambled(k3)},
                {u"SharedKey4", Scrambled(k4)}};
    }
    // Entries in `more` replace those of the same name in `base`, which is a copy and so leaves
    // the caller's map alone.
    static Values Merge(Values base, const Values& more) {
        for (const auto& [name, value] : more) base[name] = value;
        return base;
    }
};

TEST_F(SaveProfileTest, InfrastructureOpenProfile) {
    ProfileNote note = BaseProfile();
    note.sConnectPar.dwSecurity = RCL_FLAG_SECURITY_NONE | RCL_AUTH_OPEN;

    // Comparing whole maps makes an unexpected extra value fail as surely as a wrong or missing
    // one. For an open infrastructure network the band and the WEP key size are both stored as
    // 255.
    const Values expected = Merge(
        {
            {u"ConfigurationName", u"Home"},
            {u"NetworkName", u"HomeNet"},
            {u"BSSID", u"00:1A:2B:3C:4D:FE"},
            {u"NetworkConnectionType", 1u},
            {u"WirelessMode", 0xA00Cu},
            {u"AdHocBand", 255u},
            {u"AdHocChannel", 2437u},  // written from the channel also for infrastructure
            {u"AdvancedAuthenticationType", 1u},
            {u"EncryptionAlg", 0u},
            {u"HexEntryPp", 0u},
            {u"WEPKeybit", 255u},
            {u"Passphrase", u""},
            {u"defaultKey", 0u},
            {u"tpc", 0u},
            {u"shortPreamble", 0u},
            {u"FragThreshold", 2346u},
            {u"RTSThreshold", 2347u},
        },
        SharedKeys());
    EXPECT_EQ(Save(note), expected);
}

TEST_F(SaveProfileTest, AdHocProfileOnChannel14) {
    ProfileNote note = BaseProfile();
    note.sConnectPar.nNetworkType = 1;
    // Channel 14 breaks the 5 MHz spacing of channels 1 to 13: 2407 + 5 * 14 would be 2477, but
    // its frequency is 2484. The band is translated as well, from 4 in the profile to 2 in the
    // registry.
    note.sConnectPar.wChannel = 14;
    note.sConnectPar.wBand = 4;
    note.sConnectPar.dwSecurity = RCL_FLAG_SECURITY_NONE | RCL_AUTH_OPEN;
    const Values values = Save(note);
    EXPECT_EQ(values.at(u"NetworkConnectionType"), Value(2u));
    EXPECT_EQ(values.at(u"AdHocBand"), Value(2u));
    EXPECT_EQ(values.at(u"AdHocChannel"), Value(2484u));
}

TEST_F(SaveProfileTest, WepProfile) {
    ProfileNote note = BaseProfile();
    note.sConnectPar.dwSecurity = RCL_FLAG_SECURITY_WEP | RCL_AUTH_SHARED;
    note.sConnectPar.dwKeyType = RCL_KEY_WEP_128;
    // The index counts from zero, so 2 selects szWepKeys[2], which is stored as SharedKey3, while
    // defaultKey keeps the index unchanged. Slots 1 and 3 stay empty to show that gaps between
    // keys are preserved.
    note.sConnectPar.nWepKeyIndex = 2;
    Copy(note.sConnectPar.szWepKeys[0], u"0123456789ABCDEF0123456789");
    Copy(note.sConnectPar.szWepKeys[2], u"FEDCBA9876543210FEDCBA9876");
    Copy(note.szPassphrase, u"my wep phrase");
    note.dwWirelessMode = 0x4 | 0x8;

    const Values values = Save(note);
    const Values expected = Merge(
        {
            {u"ConfigurationName", u"Home"},
            {u"NetworkName", u"HomeNet"},
            {u"BSSID", u"00:1A:2B:3C:4D:FE"},
            {u"NetworkConnectionType", 1u},
            {u"WirelessMode", 0x500Du},
            {u"AdHocBand", 255u},
            {u"AdHocChannel", 2437u},
            {u"AdvancedAuthenticationType", 2u},
            {u"EncryptionAlg", 1u},
            {u"WEPKeybit", 1u},
            {u"Passphrase", Scrambled(u"my wep phrase")},
            {u"defaultKey", 2u},
            {u"tpc", 0u},
            {u"shortPreamble", 0u},
            {u"FragThreshold", 2346u},
            {u"RTSThreshold", 2347u},
        },
        SharedKeys(u"0123456789ABCDEF0123456789", u"", u"FEDCBA9876543210FEDCBA9876"));
    EXPECT_EQ(values, expected);
    // The map comparison already covers this; the separate check spells out that a WEP profile
    // writes no HexEntryPp, unlike the open and WPA profiles.
    EXPECT_EQ(values.count(u"HexEntryPp"), 0u);

    // szPassphrase still holds the phrase, so this shows that the flag decides, not the text. The
    // shorter key type also turns WEPKeybit from 1 into 0.
    note.bNoPassphrase = 1;
    note.sConnectPar.dwKeyType = RCL_KEY_WEP_64;
    const Values noPassphrase = Save(note);
    EXPECT_EQ(noPassphrase.at(u"Passphrase"), Value(u""));
    EXPECT_EQ(noPassphrase.at(u"WEPKeybit"), Value(0u));
}

TEST_F(SaveProfileTest, Wpa2ProfileWithHexadecimalKey) {
    ProfileNote note = BaseProfile();
    note.sConnectPar.dwSecurity = RCL_FLAG_SECURITY_WPA2_PSK | RCL_FLAG_SECURITY_AES;
    note.sConnectPar.dwKeyType = RCL_KEY_HEX;
    // 64 hex digits are 32 bytes, the size of a 256-bit pre-shared key.
    const std::u16string key(64, u'a');
    Copy(note.sConnectPar.szKey, key);

    const Values values = Save(note);
    EXPECT_EQ(values.at(u"AdvancedAuthenticationType"), Value(7u));
    EXPECT_EQ(values.at(u"EncryptionAlg"), Value(6u));
    EXPECT_EQ(values.at(u"HexEntryPp"), Value(1u));
    EXPECT_EQ(values.at(u"WEPKeybit"), Value(255u));
    const auto& stored = std::get<std::u16string>(values.at(u"Passphrase"));
    // Scrambling doubles the length: 64 characters become 128.
    EXPECT_EQ(stored.size(), 2 * key.size());
    EXPECT_EQ(stored.find(key), std::u16string::npos) << "the key is not stored in the clear";
    EXPECT_EQ(radiocore::UnscrambleKey(stored), key) << "the kernel reads it back";

    // The key text stays the same and only the security flags and key type change, so the
    // different numbers below come from those two fields alone.
    note.sConnectPar.dwSecurity = RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_TKIP;
    note.sConnectPar.dwKeyType = RCL_KEY_PASSPHRASE;
    const Values wpa = Save(note);
    EXPECT_EQ(wpa.at(u"AdvancedAuthenticationType"), Value(5u));
    EXPECT_EQ(wpa.at(u"EncryptionAlg"), Value(5u));
    EXPECT_EQ(wpa.at(u"HexEntryPp"), Value(0u));
}

TEST_F(SaveProfileTest, NumberTables) {
    // Each row applies one change to a fresh BaseProfile and looks at one stored value. The
    // lambdas capture nothing, which lets them convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*change)(ProfileNote&);
        const char16_t* value;
        std::optional<std::uint32_t> expected;  // nothing: not written
    };
    // Channels 1 to 13 map to 2407 + 5 * channel, so 13 gives 2472, while 0 and 36 give 0. Where
    // several flags are set the first match wins: open with WPA2-PSK gives 1, not 7. Mode 0x20
    // matches none of the tested mode bits and ends up with the same 0xA00C as mode 0x2 alone.
    const Case cases[] = {
        {"mode bit 0", [](ProfileNote& n) { n.dwWirelessMode = 0x1 | 0x2; }, u"WirelessMode", 0xF00D},
        {"mode bits 1,2", [](ProfileNote& n) { n.dwWirelessMode = 0x2 | 0x4; }, u"WirelessMode", 0xF00D},
        {"mode bits 1,2,4", [](ProfileNote& n) { n.dwWirelessMode = 0x2 | 0x4 | 0x10; }, u"WirelessMode",
         0xF00E},
        {"mode bits 1,4", [](ProfileNote& n) { n.dwWirelessMode = 0x2 | 0x10; }, u"WirelessMode", 0xA00D},
        {"mode bit 2", [](ProfileNote& n) { n.dwWirelessMode = 0x4; }, u"WirelessMode", 0x5001},
        {"mode bits 3,4", [](ProfileNote& n) { n.dwWirelessMode = 0x8 | 0x10; }, u"WirelessMode", 0xD},
        {"mode bit 3", [](ProfileNote& n) { n.dwWirelessMode = 0x8; }, u"WirelessMode", 0xC},
        {"mode bit 4", [](ProfileNote& n) { n.dwWirelessMode = 0x10; }, u"WirelessMode", 0x1},
        {"mode none", [](ProfileNote& n) { n.dwWirelessMode = 0x20; }, u"WirelessMode", 0xA00C},
        {"ad hoc band 1",
         [](ProfileNote& n) {
             // The ad hoc type is needed in the band rows because an infrastructure profile stores
             // 255 whatever its band is.
             n.sConnectPar.nNetworkType = 1;
             n.sConnectPar.wBand = 1;
         },
         u"AdHocBand", 1},
        {"ad hoc band 2",
         [](ProfileNote& n) {
             n.sConnectPar.nNetworkType = 1;
             // The stored numbers do not follow the order of the profile's bits: 1 becomes 1, 2
             // becomes 3, and 4 becomes 2 in the channel 14 test.
             n.sConnectPar.wBand = 2;
         },
         u"AdHocBand", 3},
        {"ad hoc band 7",
         [](ProfileNote& n) {
             n.sConnectPar.nNetworkType = 1;
             // 7 sets bits 1, 2 and 4 together; the result equals that of band 1, so the lowest
             // bit takes precedence.
             n.sConnectPar.wBand = 7;
         },
         u"AdHocBand", 1},
        {"type 2", [](ProfileNote& n) { n.sConnectPar.nNetworkType = 2; }, u"NetworkConnectionType",
         std::nullopt},
        {"channel 0", [](ProfileNote& n) { n.sConnectPar.wChannel = 0; }, u"AdHocChannel", 0},
        {"channel 1", [](ProfileNote& n) { n.sConnectPar.wChannel = 1; }, u"AdHocChannel", 2412},
        {"channel 13", [](ProfileNote& n) { n.sConnectPar.wChannel = 13; }, u"AdHocChannel", 2472},
        {"channel 36", [](ProfileNote& n) { n.sConnectPar.wChannel = 36; }, u"AdHocChannel", 0},
        {"auth auto",
         [](ProfileNote& n) { n.sConnectPar.dwSecurity = RCL_AUTH_AUTO | RCL_FLAG_SECURITY_WEP; },
         u"AdvancedAuthenticationType", 3},
        {"auth first match",
         [](ProfileNote& n) { n.sConnectPar.dwSecurity = RCL_AUTH_OPEN | RCL_FLAG_SECURITY_WPA2_PSK; },
         u"AdvancedAuthenticationType", 1},
        {"auth none", [](ProfileNote& n) { n.sConnectPar.dwSecurity = 0; }, u"AdvancedAuthenticationType", 0},
        {"cipher none wins", [](ProfileNote& n) { n.sConnectPar.dwSecurity = 0x1 | 0x2; }, u"EncryptionAlg",
         0},
        {"cipher nothing", [](ProfileNote& n) { n.sConnectPar.dwSecurity = 0; }, u"EncryptionAlg", 0},
        {"preamble 128", [](ProfileNote& n) { n.sConnectPar.wPreamble = 128; }, u"shortPreamble", 1},
        {"preamble 1", [](ProfileNote& n) { n.sConnectPar.wPreamble = 1; }, u"shortPreamble", 2},
        {"preamble 3", [](ProfileNote& n) { n.sConnectPar.wPreamble = 3; }, u"shortPreamble", std::nullopt},
    };
    for (const Case& c : cases) {
        ProfileNote note = BaseProfile();
        c.change(note);
        // Save empties the key for each row, so a value missing afterwards was really not written
        // and is not a leftover that happened to be removed.
        const Values values = Save(note);
        const auto it = values.find(c.value);
        if (c.expected) {
            // ASSERT stops the test here, because the next line would otherwise dereference the
            // end iterator.
            ASSERT_NE(it, values.end()) << c.what;
            EXPECT_EQ(it->second, Value(*c.expected)) << c.what;
        } else {
            EXPECT_EQ(it, values.end()) << c.what;
        }
    }
}

TEST_F(SaveProfileTest, TransmitPowerDependsOnTheChipsetFamily) {
    // One setting can map to different levels in the two families, or to none in one of them. An
    // empty optional means that tpc must not be written.
    struct Case {
        std::uint16_t setting;
        std::optional<std::uint32_t> family0, family3;
    };
    // Setting 32 is level 2 for family 0 but 1 for family 3, 64 exists only for family 0, and 4
    // and 1 only for family 3. Setting 8 is known to neither.
    const Case cases[] = {
        {2048, 0, 0},         {64, 1, std::nullopt},           {32, 2, 1}, {4, std::nullopt, 2}, {2, 3, 3},
        {1, std::nullopt, 4}, {8, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        for (int family : {0, 3}) {
            ProfileNote note = BaseProfile();
            note.sConnectPar.wTxPower = c.setting;
            // The reset is done by hand instead of through Save, because the chipset family has to
            // be set between the reset and the save.
            TearDown();
            SetUp();
            kernel.adapter.nChipsetFamily = family;
            ASSERT_TRUE(SaveConnectProfile(note));
            // The read gives an empty optional for an absent value, so one comparison covers both
            // written and skipped settings.
            EXPECT_EQ(ReadDwordValue(kProfileKey, u"tpc"), family == 0 ? c.family0 : c.family3)
                << "setting " << c.setting << ", family " << family;
        }
    }
}

TEST_F(SaveProfileTest, ValuesNotWrittenKeepWhatTheKeyHeld) {
    ProfileNote note = BaseProfile();
    note.sConnectPar.wTxPower = 32;
    // No reset happens between the two saves. The first stores 2 for setting 32; the second has no
    // level for 64 in family 3, so the 2 must survive.
    ASSERT_TRUE(SaveConnectProfile(note));
    note.sConnectPar.wTxPower = 64;  // not written for this family
    kernel.adapter.nChipsetFamily = 3;
    ASSERT_TRUE(SaveConnectProfile(note));
    EXPECT_EQ(ReadDwordValue(kProfileKey, u"tpc"), 2u);
}

TEST_F(SaveProfileTest, WritesGoThroughTheKernelOnly) {
    ProfileNote note = BaseProfile();
    ASSERT_TRUE(SaveConnectProfile(note));
    for (const test::KernelCall& call : kernel.Calls()) {
        // Other kinds of kernel call are passed over; only the writes have to name the profile key
        // and the machine root.
        if (call.op == "SetRegistryString" || call.op == "SetRegistryDword") {
            EXPECT_EQ(call.key, kProfileKey);
            EXPECT_EQ(call.root, RCL_ROOT_LOCAL_MACHINE);
        }
    }
    // These pin down the order within each kind of write: the configuration name is the first
    // string and the RTS threshold the last number.
    EXPECT_EQ(kernel.CallsOf("SetRegistryString").front().name, u"ConfigurationName");
    EXPECT_EQ(kernel.CallsOf("SetRegistryDword").back().name, u"RTSThreshold");

    // Without a kernel there is no fallback to direct registry access, and the save reports
    // failure.
    g_pnKernel = nullptr;
    EXPECT_FALSE(SaveConnectProfile(note));
}

}  // namespace
}  // namespace netui
