/*
 * Decides whether a connect request fits a network, first by security bits and then by key.
 * CheckConnectSettings compares the families and ciphers of both sides, and only a request that
 * passes goes on to the WEP or WPA comparison. Each key check brings both keys into a common
 * written form, because the same key may be given as text on one side and as hexadecimal digits on
 * the other. Nothing is stored; the answer depends only on the two arguments.
 */
#include "key_check.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/sys/utf16.h"
#include "radiocore/security_flags.h"
#include "world.h"

namespace radiocore {

namespace {

constexpr std::uint32_t kFamilies = RCL_FLAG_SECURITY_NONE | RCL_FLAG_SECURITY_WEP |
                                    RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_WPA2_PSK |
                                    RCL_FLAG_SECURITY_8021X;
constexpr std::uint32_t kCiphers = RCL_FLAG_SECURITY_TKIP | RCL_FLAG_SECURITY_AES;

bool IsHexText(const std::string& s) {
    // The cast matters: isxdigit is undefined for negative values, which a char above 0x7F can be.
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string HexOfText(const std::string& s) {
    std::string out;
    char pair[3];
    for (unsigned char c : s) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        out += pair;
    }
    return out;
}

// A WEP key in its canonical form: lower-case hexadecimal digits of the key bytes.
std::string CanonicalWep(const std::string& key) {
    // Length alone tells the forms apart: 10 or 26 hexadecimal digits stand for 5 or 13 key bytes,
    // and 5 or 13 characters are those bytes as text. "abcde" becomes "6162636465", equal to a key
    // written that way. Any other length, or 10 characters that are not all digits, gives an empty
    // string.
    if ((key.size() == 10 || key.size() == 26) && IsHexText(key))
        return Lower(key);
    if (key.size() == 5 || key.size() == 13)
        return HexOfText(key);
    return {};
}

bool WepMatches(const NetworkSpec& n, const ConnectPar& par) {
    const std::string wanted = CanonicalWep(n.key);
    // The index comes from the caller's record; clamping keeps it inside the four key slots.
    const int index = std::clamp(par.nWepKeyIndex, 0, 3);
    // Either the selected slot or the general key field may hold the key, and one match is enough.
    for (const std::u16string& candidate : {TextOf(par.szWepKeys[index]), TextOf(par.szKey)}) {
        const std::string given = CanonicalWep(plat::Utf16ToUtf8(candidate));
        // An empty canonical form means the text is no WEP key. Without this test, two malformed
        // keys would count as equal.
        if (!given.empty() && given == wanted)
            return true;
    }
    return false;
}

bool WpaMatches(const NetworkSpec& n, const ConnectPar& par) {
    const std::string given = plat::Utf16ToUtf8(TextOf(par.szKey));
    if (given.empty())
        return false;
    // Either side may hold a passphrase or 64 hexadecimal digits. Digits are compared with the
    // network's derived or stored key, two passphrases directly, and a passphrase against a
    // network known only by its digits is derived first.
    const bool networkHex = n.key.size() == 64 && IsHexText(n.key);
    const std::string networkPsk = networkHex ? Lower(n.key) : DerivePsk(n.key, n.ssid);
    if (given.size() == 64 && IsHexText(given))
        return Lower(given) == networkPsk;
    if (!networkHex)
        return given == n.key;
    return DerivePsk(given, n.ssid) == networkPsk;
}

}  // namespace

std::string DerivePsk(const std::string& passphrase, const std::string& ssid) {
    unsigned char psk[32];
    // This is the standard WPA derivation: the network name is the salt, with 4096 rounds and 32
    // bytes of output, so the same passphrase gives different keys on differently named networks.
    // The 32 bytes become 64 digits.
    PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()),
                           reinterpret_cast<const unsigned char*>(ssid.data()), static_cast<int>(ssid.size()),
                           4096, sizeof psk, psk);
    return HexOfText(std::string(reinterpret_cast<const char*>(psk), sizeof psk));
}

KeyVerdict CheckConnectSettings(const NetworkSpec& n, const ConnectPar& par) {
    const std::uint32_t offered = SecurityBits(n);
    // Other bits in dwSecurity, such as the authentication mode, play no part in the comparison
    // and are masked out.
    std::uint32_t asked = par.dwSecurity & (kFamilies | kCiphers);
    if ((asked & kFamilies) == 0)
        asked |= RCL_FLAG_SECURITY_NONE;  // no family named: an open join
    if ((asked & offered & kFamilies) == 0)
        return KeyVerdict::WrongSecurity;
    if (offered & RCL_FLAG_SECURITY_8021X)
        return KeyVerdict::WrongSecurity;  // no 802.1x supplicant here
    // Ciphers are compared only if both sides name one. A request that asks for AES fails against
    // a network offering only TKIP, but a request that names no cipher passes.
    if ((asked & kCiphers) != 0 && (offered & kCiphers) != 0 && (asked & offered & kCiphers) == 0)
        return KeyVerdict::WrongSecurity;
    switch (n.security) {
        case SecurityKind::Open:
            return KeyVerdict::Accepted;
        case SecurityKind::Wep:
            return WepMatches(n, par) ? KeyVerdict::Accepted : KeyVerdict::KeyRefused;
        // Everything other than open and WEP that gets this far is checked as a pre-shared key,
        // since 802.1x was turned away above.
        default:
            return WpaMatches(n, par) ? KeyVerdict::Accepted : KeyVerdict::KeyRefused;
    }
}

}  // namespace radiocore
