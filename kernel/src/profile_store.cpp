/*
 * Supplies the connection settings for a network name, from profiles held in memory or from the
 * record the program wrote to the registry. The constructor fills the map from the scenario and
 * Remember adds to it or replaces entries. NoteRegistryWrite tracks which registry key holds the
 * record, and Lookup tries the map first and that key second. The mutex guards both the map and
 * the key name.
 */
#include "profile_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/sys/utf16.h"
#include "radiocore/key_scrambling.h"
#include "radiocore/security_flags.h"
#include "registry_access.h"
#include "world.h"

namespace radiocore {

namespace {

constexpr char16_t kProfileSubkey[] = u"ProfileData";

bool IsHex64(const std::string& key) {
    return key.size() == 64 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

}  // namespace

// Builds complete settings from a network description and a plain key. The memset matters because
// fields not set here, such as the WEP key index, must read as zero; index 0 is also the slot that
// receives the WEP key.
ConnectPar SettingsFor(const NetworkSpec& n, const std::string& key) {
    ConnectPar par;
    std::memset(&par, 0, sizeof par);
    CopyText(par.szNetworkName, plat::Utf8ToUtf16(n.ssid));
    std::copy(n.bssid.begin(), n.bssid.end(), par.Bssid);
    par.wChannel = static_cast<std::uint16_t>(n.channel);
    par.nNetworkType = n.adHoc ? 1 : 0;
    par.wBand = 0x202;
    par.dwSecurity = SecurityBits(n);
    const std::u16string key16 = plat::Utf8ToUtf16(key);
    if (n.security == SecurityKind::Wep) {
        par.dwSecurity |= RCL_AUTH_AUTO;
        // The key's length decides: 26 or 13 characters select 128 bits, and any other length
        // selects 64. A 5-character key thus becomes RCL_KEY_WEP_64.
        par.dwKeyType = key.size() == 26 || key.size() == 13 ? RCL_KEY_WEP_128 : RCL_KEY_WEP_64;
        CopyText(par.szWepKeys[0], key16);
    } else if (n.security != SecurityKind::Open) {
        // A WPA passphrase has at most 63 characters, so 64 hex digits can only be the raw key.
        par.dwKeyType = IsHex64(key) ? RCL_KEY_HEX : RCL_KEY_PASSPHRASE;
        CopyText(par.szKey, key16);
    } else {
        par.dwSecurity |= RCL_AUTH_OPEN;
    }
    par.wTxPower = 2048;
    par.wFragThreshold = 2346;
    par.wRtsThreshold = 2347;
    return par;
}

// The registry key starts as the scenario's application key plus the subkey, until a write shows
// another one.
ProfileStore::ProfileStore(const Scenario& scenario)
    : m_registryKey(plat::Utf8ToUtf16(scenario.appRegistryKey) + u"\\" + kProfileSubkey) {
    for (const StoredProfileSpec& p : scenario.profiles) {
        const auto it = std::find_if(scenario.networks.begin(), scenario.networks.end(),
                                     [&](const NetworkSpec& n) { return n.ssid == p.ssid; });
        NetworkSpec n;
        if (it != scenario.networks.end()) {
            n = *it;
        } else {
            n.ssid = p.ssid;
            // The profile names a network the scenario does not describe, so its security is
            // inferred from the key: none means open, otherwise WPA2 with AES.
            n.security = p.key.empty() ? SecurityKind::Open : SecurityKind::Wpa2Psk;
            n.cipher = p.key.empty() ? CipherKind::None : CipherKind::Aes;
        }
        ConnectPar par = SettingsFor(n, p.key);
        std::memset(par.Bssid, 0, sizeof par.Bssid);  // a stored profile joins by name
        // When two stored profiles share a name, the later one wins.
        m_profiles[plat::Utf8ToUtf16(p.ssid)] = par;
    }
}

// Replaces an earlier profile of the same name. Settings without a name are dropped, since the
// name is the map's key.
void ProfileStore::Remember(const ConnectPar& par) {
    const std::u16string ssid = TextOf(par.szNetworkName);
    if (ssid.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_profiles[ssid] = par;
}

// Follows the program to the key it really uses: a path ending in \ProfileData, in any letter
// case, becomes the one to read. The suffix has 12 characters, so a path of 12 or fewer is
// ignored; this also keeps the subtraction below from wrapping around.
void ProfileStore::NoteRegistryWrite(const std::u16string& key) {
    const std::u16string suffix = std::u16string(u"\\") + kProfileSubkey;
    if (key.size() <= suffix.size())
        return;
    if (!plat::EqualsNoCase(std::u16string_view(key).substr(key.size() - suffix.size()), suffix))
        return;
    std::lock_guard lock(m_mutex);
    m_registryKey = key;
}

std::u16string ProfileStore::RegistryProfileKey() const {
    std::lock_guard lock(m_mutex);
    return m_registryKey;
}

// The inner block gives up the lock before the registry is read, because ReadRegistryProfile gets
// the key name through RegistryProfileKey, which locks m_mutex itself.
std::optional<ConnectPar> ProfileStore::Lookup(const std::u16string& ssid) const {
    if (ssid.empty())
        return std::nullopt;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_profiles.find(ssid);
        if (it != m_profiles.end())
            return it->second;
    }
    return ReadRegistryProfile(ssid);
}

// The program's profile record as it writes it value by value (network name, authentication and
// encryption numbers, scrambled keys); only the values needed to join are read back.
std::optional<ConnectPar> ProfileStore::ReadRegistryProfile(const std::u16string& ssid) const {
    const std::u16string key = RegistryProfileKey();
    const auto name = RegistryReadString(key, u"NetworkName");
    // The key holds a single record, so it can answer only for the name stored in it; the
    // comparison is case-sensitive.
    if (!name || *name != ssid)
        return std::nullopt;

    ConnectPar par;
    std::memset(&par, 0, sizeof par);
    CopyText(par.szNetworkName, *name);
    const std::uint32_t auth = RegistryReadDword(key, u"AdvancedAuthenticationType").value_or(0);
    const std::uint32_t cipher = RegistryReadDword(key, u"EncryptionAlg").value_or(0);
    switch (auth) {
        case 1:
            par.dwSecurity = RCL_AUTH_OPEN;
            break;
        case 2:
            par.dwSecurity = RCL_AUTH_SHARED;
            break;
        case 3:
            par.dwSecurity = RCL_AUTH_AUTO;
            break;
        case 5:
            par.dwSecurity = RCL_FLAG_SECURITY_WPA_PSK;
            break;
        case 7:
            par.dwSecurity = RCL_FLAG_SECURITY_WPA2_PSK;
            break;
        default:
            break;
    }
    switch (cipher) {
        case 1:
            par.dwSecurity |= RCL_FLAG_SECURITY_WEP;
            break;
        case 5:
            par.dwSecurity |= RCL_FLAG_SECURITY_TKIP;
            break;
        case 6:
            par.dwSecurity |= RCL_FLAG_SECURITY_AES;
            break;
        default:
            // With no known cipher, a WPA type keeps just its own flag, while other types are
            // marked as unencrypted. So auth 1 with cipher 0 gives RCL_AUTH_OPEN |
            // RCL_FLAG_SECURITY_NONE.
            par.dwSecurity |= (auth == 5 || auth == 7) ? 0 : RCL_FLAG_SECURITY_NONE;
            break;
    }
    if (RegistryReadDword(key, u"NetworkConnectionType").value_or(1) == 2)
        par.nNetworkType = 1;

    if (par.dwSecurity & RCL_FLAG_SECURITY_WEP) {
        // The mask keeps the index within the four key slots: a stored 5 becomes 1, and a missing
        // value 0.
        par.nWepKeyIndex = static_cast<std::int32_t>(RegistryReadDword(key, u"defaultKey").value_or(0) & 3);
        for (int i = 0; i < 4; ++i) {
            // Value names count from 1 and slots from 0, so SharedKey1 fills szWepKeys[0]. A key
            // that is missing or can't be unscrambled leaves its slot empty without rejecting the
            // profile.
            const auto scrambled = RegistryReadString(key, u"SharedKey" + plat::FromInt(i + 1));
            const auto plain = scrambled ? UnscrambleKey(*scrambled) : std::nullopt;
            if (plain)
                CopyText(par.szWepKeys[i], *plain);
        }
    } else if (par.dwSecurity & (RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_WPA2_PSK)) {
        const auto scrambled = RegistryReadString(key, u"Passphrase");
        const auto plain = scrambled ? UnscrambleKey(*scrambled) : std::nullopt;
        if (!plain || plain->empty())
            return std::nullopt;  // a WPA profile without a readable key joins nothing
        CopyText(par.szKey, *plain);
        // A missing HexEntryPp counts as 0, so the key is then taken as a passphrase.
        par.dwKeyType =
            RegistryReadDword(key, u"HexEntryPp").value_or(0) == 1 ? RCL_KEY_HEX : RCL_KEY_PASSPHRASE;
    }
    return par;
}

}  // namespace radiocore
