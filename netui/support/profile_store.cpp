/*
 * Turns a connection profile into registry values below the application key, and removes stale
 * entries from the custom profile store. SaveConnectProfile passes the profile's bit masks and
 * settings through small mapping functions and sends the results through a ProfileWriter, so the
 * kernel does the writing. RemoveCustomProfile reads the registry directly to find a name but
 * leaves the deletions to the kernel. The store's location is shared state behind a mutex, and
 * SetCustomProfileStore must set it before a removal can succeed.
 */
#include "netui/support/profile_store.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "netui/support/app_globals.h"
#include "netui/support/app_values.h"
#include "netui/support/log.h"
#include "netui/support/site_format.h"
#include "platform/sys/registry.h"
#include "radiocore/key_scrambling.h"
#include "radiocore/wireless_kernel.h"

namespace netui {
namespace {

using plat::DWORD;

constexpr std::uint32_t kRootBase = 0x80000000u;  // HKEY_CLASSES_ROOT; + code for the others
constexpr DWORD kRegistryNameChars = 256;         // 255 characters and the terminating zero

// ---- the profile's values ----

template <std::size_t N>
std::u16string TextOf(const char16_t (&buffer)[N]) {
    // Bounded by N, since a record's text may fill its buffer without a terminating zero.
    std::size_t length = 0;
    while (length < N && buffer[length] != 0) ++length;
    return std::u16string(buffer, length);
}

// Bits are tested from 0 upwards and the first one set picks the branch, so the order of the tests
// is part of the mapping. Bits 0x16 (1, 2 and 4) take the branch of bit 1, where bit 2 gives
// 0xF00D and bit 4 adds 1: 0xF00E. With none of bits 0 to 4 set the result is 0xA00C, as for bit 1
// alone.
std::uint32_t WirelessModeOf(std::uint32_t bits) {
    const auto has = [bits](int bit) { return (bits & (1u << bit)) != 0; };
    if (has(0))
        return 0xF00D;
    if (has(1))
        return (has(2) ? 0xF00D : 0xA00C) + (has(4) ? 1 : 0);
    if (has(2))
        return has(3) ? 0x500D : 0x5001;
    if (has(3))
        return has(4) ? 0xD : 0xC;
    if (has(4))
        return 0x1;
    return 0xA00C;
}

std::uint32_t AdHocBandOf(const ConnectPar& par) {
    if (par.nNetworkType != 1)
        return 255;
    switch (par.wBand) {
        case 2:
            return 3;
        case 4:
            return 2;
        default:
            return 1;
    }
}

// Centre frequency in MHz; 0 for channel 0 and for channels outside 1 to 14.
std::uint32_t ChannelFrequency(unsigned channel) {
    // Channels 1 to 13 lie 5 MHz apart: channel 6 gives 2407 + 30 = 2437. Channel 14 is off that
    // grid and has its own number.
    if (channel >= 1 && channel <= 13)
        return 2407 + 5 * channel;
    return channel == 14 ? 2484 : 0;
}

std::uint32_t AuthenticationTypeOf(std::uint32_t security) {
    constexpr std::pair<std::uint32_t, std::uint32_t> kTable[] = {
        {RCL_AUTH_OPEN, 1},
        {RCL_AUTH_SHARED, 2},
        {RCL_AUTH_AUTO, 3},
        {RCL_FLAG_SECURITY_WPA_PSK, 5},
        {RCL_FLAG_SECURITY_WPA2_PSK, 7},
    };
    // The first matching row wins, so a network with both PSK bits and none of the earlier ones
    // gets 5, not 7. SaveConnectProfile relies on 5 and 7 to recognise a pre-shared key.
    for (const auto& [bit, type] : kTable) {
        if (security & bit)
            return type;
    }
    return 0;
}

constexpr std::uint32_t kEncryptionWep = 1;

std::uint32_t EncryptionAlgOf(std::uint32_t security) {
    if (security & RCL_FLAG_SECURITY_NONE)
        return 0;
    if (security & RCL_FLAG_SECURITY_WEP)
        return kEncryptionWep;
    // TKIP is tested before AES, so a network offering both is stored as 5. The final 0 makes
    // unknown flags look the same as no encryption.
    if (security & RCL_FLAG_SECURITY_TKIP)
        return 5;
    if (security & RCL_FLAG_SECURITY_AES)
        return 6;
    return 0;
}

// The same setting maps to different numbers by chipset family: 32 gives 2 on family 0 and 1 on
// the others. An empty result means that the family has no such level, and the caller then writes
// no "tpc" value at all.
std::optional<std::uint32_t> TransmitPowerOf(unsigned setting, int chipsetFamily) {
    const bool family0 = chipsetFamily == 0;
    switch (setting) {
        case 2048:
            return 0;
        case 64:
            return family0 ? std::optional<std::uint32_t>(1) : std::nullopt;
        case 32:
            return family0 ? 2 : 1;
        case 4:
            return family0 ? std::nullopt : std::optional<std::uint32_t>(2);
        case 2:
            return 3;
        case 1:
            return family0 ? std::nullopt : std::optional<std::uint32_t>(4);
        default:
            return std::nullopt;
    }
}

std::optional<std::uint32_t> PreambleOf(unsigned setting) {
    switch (setting) {
        case 2:
            return 0;
        case 128:
            return 1;
        case 1:
            return 2;
        default:
            return std::nullopt;
    }
}

// The writes of one profile, all to the same key through the kernel.
class ProfileWriter {
public:
    // Keeps a reference to the kernel, so a writer must not outlive it; SaveConnectProfile uses
    // one only as a local.
    ProfileWriter(IWirelessKernel& kernel, std::u16string key) : m_kernel(kernel), m_key(std::move(key)) {}

    void String(const char16_t* name, const std::u16string& text) {
        m_kernel.SetRegistryString(m_key.c_str(), name, text.c_str(), RCL_ROOT_LOCAL_MACHINE, 0);
    }
    void Number(const char16_t* name, std::uint32_t value) {
        m_kernel.SetRegistryDword(m_key.c_str(), name, value, RCL_ROOT_LOCAL_MACHINE, 0);
    }

private:
    IWirelessKernel& m_kernel;
    std::u16string m_key;
};

// ---- the custom profile store ----

struct CustomStore {
    // Until SetCustomProfileStore is called the path is empty, and RemoveCustomProfile then
    // returns false.
    int rootCode = kCustomStoreLocalMachine;
    std::u16string path;
};

std::mutex g_storeMutex;
CustomStore g_store;

// Returns a copy, so that root and path belong together and the slow registry and kernel calls run
// without the lock.
CustomStore CurrentStore() {
    std::lock_guard lock(g_storeMutex);
    return g_store;
}

// Upper case of ASCII letters only, as the store's names are compared.
std::u16string AsciiUpper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return upper;
}

// The store's key for reading; holds no key when it cannot be opened.
plat::UniqueHKey OpenStoreKey(const std::u16string& path) {
    plat::UniqueHKey key;
    plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, path.c_str(), 0, plat::KEY_READ, key.put());
    return key;
}

// Walks the subkey names (values: false) or value names (true) until `visit` returns true.
// Names longer than 255 characters are skipped. True when a visit stopped the walk.
template <class Visit>
bool ForEachName(plat::HKEY key, bool values, Visit visit) {
    for (DWORD index = 0;; ++index) {
        char16_t name[kRegistryNameChars];
        // Set anew on each pass: the call takes the buffer size in it and returns the name's
        // length there, without the terminating zero.
        DWORD length = kRegistryNameChars;
        const plat::LSTATUS status =
            values ? plat::RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr)
                   : plat::RegEnumKeyExW(key, index, name, &length);
        if (status == plat::ERROR_MORE_DATA)
            continue;
        // The normal end of the list and a real failure both end here, so false means only that no
        // visit stopped the walk.
        if (status != plat::ERROR_SUCCESS)
            return false;
        if (visit(std::u16string(name, length)))
            return true;
    }
}

}  // namespace

// Values go out one at a time, so a reader can see a half-written profile. A network type other
// than 0 or 1, or a power or preamble setting without a mapping, skips its value, and whatever the
// key held for it before stays.
bool SaveConnectProfile(const ProfileNote& profile) {
    IWirelessKernel* kernel = g_pnKernel;
    if (kernel == nullptr)
        return false;
    const ConnectPar& par = profile.sConnectPar;
    const std::uint32_t security = par.dwSecurity;
    const std::uint32_t keyType = par.dwKeyType;
    ProfileWriter write(*kernel, AppRegistryKey() + u"\\ProfileData");

    write.String(u"ConfigurationName", TextOf(profile.szProfileName));
    write.String(u"NetworkName", TextOf(par.szNetworkName));
    write.String(u"BSSID", FormatBssid(par.Bssid));
    if (par.nNetworkType == 0 || par.nNetworkType == 1)
        write.Number(u"NetworkConnectionType", par.nNetworkType == 0 ? 1 : 2);
    write.Number(u"WirelessMode", WirelessModeOf(static_cast<std::uint32_t>(profile.dwWirelessMode)));
    write.Number(u"AdHocBand", AdHocBandOf(par));
    write.Number(u"AdHocChannel", ChannelFrequency(par.wChannel));
    const std::uint32_t authentication = AuthenticationTypeOf(security);
    write.Number(u"AdvancedAuthenticationType", authentication);
    const std::uint32_t encryption = EncryptionAlgOf(security);
    write.Number(u"EncryptionAlg", encryption);

    // Keys are stored scrambled, the WEP passphrase included (it yields the WEP keys).
    if (encryption == kEncryptionWep) {
        // 64-bit keys unless only the 128-bit bit is set.
        write.Number(u"WEPKeybit",
                     (keyType & RCL_KEY_WEP_64) == 0 && (keyType & RCL_KEY_WEP_128) != 0 ? 1 : 0);
        // Written even when the profile has no passphrase, as an empty unscrambled text, rather
        // than skipped like the optional values.
        write.String(u"Passphrase", profile.bNoPassphrase != 0
                                        ? std::u16string()
                                        : radiocore::ScrambleKey(TextOf(profile.szPassphrase)));
    } else {
        const bool psk = authentication == 5 || authentication == 7;
        // A passphrase unless only the hexadecimal-key bit is set.
        const bool hexKey = (keyType & RCL_KEY_PASSPHRASE) == 0 && (keyType & RCL_KEY_HEX) != 0;
        write.Number(u"HexEntryPp", psk && hexKey ? 1 : 0);
        write.Number(u"WEPKeybit", 255);
        // Outside WEP the same value name carries szKey instead of szPassphrase.
        write.String(u"Passphrase", radiocore::ScrambleKey(TextOf(par.szKey)));
    }
    write.Number(u"defaultKey", static_cast<std::uint32_t>(par.nWepKeyIndex));
    for (int i = 0; i < 4; ++i)
        write.String(FormatText(u"SharedKey%d", i + 1).c_str(),
                     radiocore::ScrambleKey(TextOf(par.szWepKeys[i])));

    AdapterInfo adapter;
    // Zeroed first because the call's result is not checked: if it fills in nothing, the power
    // mapping works with family 0.
    std::memset(&adapter, 0, sizeof adapter);
    kernel->GetAdapterInfo(&adapter);
    if (const auto tpc = TransmitPowerOf(par.wTxPower, adapter.nChipsetFamily))
        write.Number(u"tpc", *tpc);
    if (const auto preamble = PreambleOf(par.wPreamble))
        write.Number(u"shortPreamble", *preamble);
    write.Number(u"FragThreshold", par.wFragThreshold);
    write.Number(u"RTSThreshold", par.wRtsThreshold);
    return true;
}

void SetCustomProfileStore(int rootCode, std::u16string keyPath) {
    std::lock_guard lock(g_storeMutex);
    g_store = CustomStore{rootCode, std::move(keyPath)};
}

// Works in three steps: find the subkey, have the kernel delete it, then look for the value that
// names the profile. The value is cleaned up even when the kernel reports that the subkey was not
// deleted, and the return value tells only about the subkey.
bool RemoveCustomProfile(std::u16string_view name) {
    const CustomStore store = CurrentStore();
    IWirelessKernel* kernel = g_pnKernel;
    // Only HKEY_LOCAL_MACHINE can be read directly; a store elsewhere holds nothing to remove.
    if (store.rootCode != kCustomStoreLocalMachine || store.path.empty() || kernel == nullptr)
        return false;
    // Code 2 gives 0x80000002, the number of HKEY_LOCAL_MACHINE.
    const std::uint32_t root = kRootBase + static_cast<std::uint32_t>(store.rootCode);
    const std::u16string wanted = AsciiUpper(name);

    bool found = false;
    {
        // The inner block ends this key's lifetime before the kernel is asked to delete the
        // subkey.
        const plat::UniqueHKey key = OpenStoreKey(store.path);
        if (key.get() == nullptr)
            return false;
        found = ForEachName(key.get(), false,
                            [&](const std::u16string& subkey) { return AsciiUpper(subkey) == wanted; });
    }
    if (!found)
        return false;

    // Uses the caller's spelling rather than the one found; registry key names ignore case, so
    // both reach the same subkey.
    const std::u16string subkeyPath = store.path + u"\\" + std::u16string(name);
    const bool deleted = kernel->DeleteRegistryKey(subkeyPath.c_str(), root, 0) == 0;

    const plat::UniqueHKey key = OpenStoreKey(store.path);
    if (key.get() != nullptr) {
        ForEachName(key.get(), true, [&](const std::u16string& valueName) {
            std::u16string text;
            if (!ReadMachineValue(store.path, valueName, text) || AsciiUpper(text) != wanted)
                return false;
            kernel->DeleteRegistryValue(store.path.c_str(), valueName.c_str(), root, 0);
            // Stops after one deletion, since removing a value shifts the indexes that the walk
            // counts on.
            return true;
        });
    }
    return deleted;
}

}  // namespace netui
