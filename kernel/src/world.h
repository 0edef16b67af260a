// The state of the simulated world: the adapter, the radio, the networks around it, the last scan
// and the link. Plain data; the simulator guards it with one mutex (SimCore::mutex).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "radiocore/records.h"
#include "scenario.h"

namespace radiocore {

struct LinkState {
    bool associated = false;
    bool addressed = false;  // the adapter has its IP settings
    bool ownAdHoc = false;   // an ad hoc network this adapter started itself
    NetworkSpec network;     // the network joined
    ConnectPar profile{};    // the settings used to join it
};

struct World {
    explicit World(const Scenario& scenario);

    Scenario scenario;  // adapter, timings and names as loaded
    bool present = false;
    bool radioOn = true;
    std::uint32_t region = 0;
    bool internet = true;
    std::vector<NetworkSpec> networks;
    std::vector<SiteInfo> lastScan;
    bool scanning = false;
    LinkState link;
    std::optional<ConnectPar> lastGood;  // what Reconnect("") goes back to

    std::uint64_t attemptGen = 0;  // bumped when a connection attempt is replaced or cancelled
    std::uint64_t deviceGen = 0;   // bumped on plug and unplug

    // A network the adapter can hear now: signal above 0 and a channel the region allows.
    const NetworkSpec* FindInRange(const std::u16string& ssid, const MacAddress* bssid) const;
    NetworkSpec* FindByBssid(const MacAddress& bssid);
    bool InRange(const NetworkSpec& n) const;
};

// Channels 1 to 11 everywhere, 12 and 13 with region 0x10, 1 to 14 with 0x800; 5 GHz always.
bool ChannelAllowed(std::uint32_t region, int channel);

// Security and cipher bits of a network (RCL_FLAG_SECURITY_...).
std::uint32_t SecurityBits(const NetworkSpec& n);
SiteInfo ToSiteInfo(const NetworkSpec& n);
int FrequencyOfChannel(int channel);
std::uint16_t RateOf(const NetworkSpec& n);  // 0.1 Mbps

// Fixed-size UTF-16 fields.
template <std::size_t N>
void CopyText(char16_t (&field)[N], std::u16string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), n, field);
    std::fill(field + n, field + N, u'\0');
}
template <std::size_t N>
std::u16string TextOf(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != u'\0') ++n;
    return std::u16string(field, n);
}

}  // namespace radiocore
