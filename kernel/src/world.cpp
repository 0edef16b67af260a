/*
 * Answers questions about the simulated surroundings: which networks the adapter can hear, and how
 * a network looks as a site record. Range depends on signal and region, and lookups return
 * pointers into the network list, so callers hold the world mutex while they use them.
 */
#include "world.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/utf16.h"
#include "radiocore/security_flags.h"
#include "scenario_loader.h"

namespace radiocore {

// The network list is copied out of the scenario so that later changes to it leave the loaded
// scenario intact.
World::World(const Scenario& s)
    : scenario(s),
      present(s.adapter.present),
      region(s.adapter.region),
      internet(s.internet),
      networks(s.networks) {}

bool ChannelAllowed(std::uint32_t region, int channel) {
    if (channel > 14)
        return BandOfChannel(channel) != 0;
    // The region is compared as a whole value, not as bits. With 0x10, channel 13 passes and 14
    // fails; an unlisted region stops at 11.
    const int last = region == 0x10 ? 13 : region == 0x800 ? 14 : 11;
    return channel >= 1 && channel <= last;
}

bool World::InRange(const NetworkSpec& n) const {
    return n.signal > 0 && ChannelAllowed(region, n.channel);
}

// A null bssid accepts any access point of that name. The first match in list order wins, not the
// strongest, and hidden networks match too because their stored name is compared.
const NetworkSpec* World::FindInRange(const std::u16string& ssid, const MacAddress* bssid) const {
    const std::string name = plat::Utf16ToUtf8(ssid);
    for (const NetworkSpec& n : networks) {
        if (!InRange(n))
            continue;
        if (bssid != nullptr && n.bssid != *bssid)
            continue;
        if (n.ssid == name)
            return &n;
    }
    return nullptr;
}

// Does not check range, so a caller that needs a reachable network must also ask InRange.
NetworkSpec* World::FindByBssid(const MacAddress& bssid) {
    const auto it = std::find_if(networks.begin(), networks.end(),
                                 [&](const NetworkSpec& n) { return n.bssid == bssid; });
    return it == networks.end() ? nullptr : &*it;
}

std::uint32_t SecurityBits(const NetworkSpec& n) {
    std::uint32_t bits = 0;
    switch (n.security) {
        case SecurityKind::Open:
            bits = RCL_FLAG_SECURITY_NONE;
            break;
        case SecurityKind::Wep:
            bits = RCL_FLAG_SECURITY_WEP;
            break;
        case SecurityKind::WpaPsk:
            bits = RCL_FLAG_SECURITY_WPA_PSK;
            break;
        case SecurityKind::Wpa2Psk:
            bits = RCL_FLAG_SECURITY_WPA2_PSK;
            break;
        case SecurityKind::WpaWpa2Psk:
            bits = RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_WPA2_PSK;
            break;
        case SecurityKind::WpaEnterprise:
            bits = RCL_FLAG_SECURITY_WPA_RADIUS;
            break;
        case SecurityKind::Wpa2Enterprise:
            bits = RCL_FLAG_SECURITY_WPA2_RADIUS;
            break;
        case SecurityKind::WpaWpa2Enterprise:
            bits = RCL_FLAG_SECURITY_8021X;
            break;
    }
    // TkipAes satisfies both tests and sets both cipher bits.
    if (n.cipher == CipherKind::Tkip || n.cipher == CipherKind::TkipAes)
        bits |= RCL_FLAG_SECURITY_TKIP;
    if (n.cipher == CipherKind::Aes || n.cipher == CipherKind::TkipAes)
        bits |= RCL_FLAG_SECURITY_AES;
    return bits;
}

int FrequencyOfChannel(int channel) {
    if (channel == 14)
        return 2484;
    if (channel >= 1 && channel <= 13)
        return 2407 + 5 * channel;
    // Channel 36 gives 5180. Every number outside 1 to 14 lands here, without a check that the
    // channel exists.
    return 5000 + 5 * channel;
}

std::uint16_t RateOf(const NetworkSpec& n) {
    return n.n ? 1500 : 540;
}

SiteInfo ToSiteInfo(const NetworkSpec& n) {
    SiteInfo s;
    std::memset(&s, 0, sizeof s);
    // A hidden network keeps the zeroed, empty name in its record.
    if (!n.hidden)
        CopyText(s.szNetworkName, plat::Utf8ToUtf16(n.ssid));
    std::copy(n.bssid.begin(), n.bssid.end(), s.Bssid);
    s.wChannel = static_cast<std::uint16_t>(n.channel);
    s.nNetworkType = n.adHoc ? 1 : 0;
    s.bBand = BandOfChannel(n.channel);
    s.dwSecurity = SecurityBits(n);
    s.dwStatus = n.wps.configured ? RCL_SITE_STATUS_WPS_CONFIGURED : 0;
    s.dwCapability = (n.n ? RCL_CAPABILITY_N : 0) | (n.wps.enabled() ? RCL_CAPABILITY_WPS : 0);
    s.wSignal = static_cast<std::uint16_t>(n.signal);
    // Maps percent to dBm with integer division: 100 gives -50, 70 gives -65 and 1 gives -100.
    s.sSignalDbm = static_cast<std::int16_t>(n.signal / 2 - 100);
    s.wFrequency = static_cast<std::uint16_t>(FrequencyOfChannel(n.channel));
    return s;
}

}  // namespace radiocore
