/*
 * Plays the part of the wireless adapter: scanning, joining, addressing, losing links and
 * plugging, all against one shared world guarded by one mutex. Requests return at once and the
 * outcome follows as notices from delayed callbacks; a join goes from StartAttemptLocked through
 * RunAttempt and RunAddress to RunInternetCheck. Nothing cancels a callback. Instead it carries
 * the generation number it was planned under and gives up if attemptGen or deviceGen has moved on
 * since. Methods ending in Locked expect the caller to hold the mutex.
 */
#include "link_machine.h"

#include <algorithm>
#include <cstring>

#include "key_check.h"
#include "platform/sys/utf16.h"
#include "radiocore/security_flags.h"
#include "radiocore/wireless_kernel.h"
#include "scenario_loader.h"

namespace radiocore {

namespace {

std::string Mac(const MacAddress& m) {
    // Six pairs of digits and five colons make 17 characters, plus the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

bool IsZero(const std::uint8_t (&bssid)[6]) {
    return std::all_of(std::begin(bssid), std::end(bssid), [](std::uint8_t b) { return b == 0; });
}

// One filled field is enough, either the general key or any WEP slot, whichever slot the key index
// selects.
bool HasKeyMaterial(const ConnectPar& par) {
    if (par.szKey[0] != u'\0')
        return true;
    return std::any_of(std::begin(par.szWepKeys), std::end(par.szWepKeys),
                       [](const char16_t(&k)[34]) { return k[0] != u'\0'; });
}

}  // namespace

void LinkMachine::AnnounceDeviceLocked(std::uint64_t delayMs) {
    // The generation ties the notice to this plugging-in. If the adapter is pulled and plugged
    // again before the delay ends, the first callback finds a different number and stays silent,
    // so only the second one reports the device.
    const std::uint64_t gen = m_core.world.deviceGen;
    m_core.After(delayMs, [this, gen] {
        std::lock_guard lock(m_core.mutex);
        if (gen != m_core.world.deviceGen || !m_core.world.present)
            return;
        m_core.Emit(Note::DeviceLoaded);
    });
}

int LinkMachine::Initialize() {
    std::lock_guard lock(m_core.mutex);
    if (m_initialized)
        return RCL_OK;
    // Repeated calls succeed without announcing the device again. With no adapter present nothing
    // is announced now; a later Plug does it.
    m_initialized = true;
    if (m_core.world.present)
        AnnounceDeviceLocked(m_core.world.scenario.timings.adapterLoad);
    return RCL_OK;
}

int LinkMachine::SiteSurvey() {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    if (!Ready())
        return 1;
    if (w.scanning)
        return RCL_OK;  // the running scan answers this request too
    w.scanning = true;
    m_core.Emit(Note::SiteSurveying);
    const std::uint64_t gen = w.deviceGen;
    m_core.After(w.scenario.timings.scan, [this, gen] {
        std::lock_guard inner(m_core.mutex);
        World& world = m_core.world;
        // Unplugging changes deviceGen and switching the radio off clears scanning, so in both
        // cases the pending scan ends without a result.
        if (gen != world.deviceGen || !world.scanning)
            return;
        world.scanning = false;
        world.lastScan.clear();
        if (world.radioOn) {
            for (const NetworkSpec& n : world.networks)
                if (world.InRange(n) && world.lastScan.size() < RCL_MAX_SITE_ENTRIES)
                    world.lastScan.push_back(ToSiteInfo(n));
        }
        m_core.Emit(Note::SiteSurveyed);
    });
    return RCL_OK;
}

int LinkMachine::GetSiteSurveyList(SiteInfo* list, int* count) {
    // A null list is accepted with a count of zero or less, since nothing is copied then.
    if (count == nullptr || (list == nullptr && *count > 0))
        return 1;
    std::lock_guard lock(m_core.mutex);
    const int capacity = std::clamp(*count, 0, RCL_MAX_SITE_ENTRIES);
    // Without an adapter the list is empty. The conditional yields a temporary vector, which the
    // const reference keeps alive to the end of the method.
    const auto& scan = m_core.world.present ? m_core.world.lastScan : std::vector<SiteInfo>{};
    // On entry *count is the room in the caller's array, on return the number of entries written:
    // with room for 10 and 3 networks found it becomes 3; with room for 2 it stays 2 and the third
    // is left out.
    const int n = std::min(capacity, static_cast<int>(scan.size()));
    std::copy_n(scan.begin(), n, list);
    *count = n;
    return RCL_OK;
}

void LinkMachine::StartAttemptLocked(const ConnectPar& par) {
    World& w = m_core.world;
    // Raising the number first makes every callback of the previous attempt stale, so an older
    // join cannot finish on top of the new one.
    const std::uint64_t gen = ++w.attemptGen;
    // The old link is given up before the new join is tried, so a failed attempt leaves the
    // adapter unconnected. The notice is sent only if there was a link.
    if (ClearLinkLocked())
        m_core.Emit(Note::Disconnected);
    // The settings are captured by value because the callback runs after this call has returned.
    m_core.After(w.scenario.timings.associate, [this, gen, par] { RunAttempt(gen, par); });
}

int LinkMachine::ConnectNetwork(const ConnectPar& request) {
    const std::u16string name = TextOf(request.szNetworkName);
    if (name.empty())
        return RCL_FAILED;
    ConnectPar par = request;
    // A record holding only the name asks to join with the profile the library keeps for it.
    if ((request.dwSecurity & ~(RCL_AUTH_OPEN | RCL_AUTH_SHARED | RCL_AUTH_AUTO)) == 0 &&
        !HasKeyMaterial(request)) {
        const auto stored = m_profiles.Lookup(name);
        if (!stored)
            return RCL_FAILED;
        par = *stored;
    }
    std::lock_guard lock(m_core.mutex);
    if (!Ready())
        return RCL_FAILED;
    StartAttemptLocked(par);
    return RCL_OK;
}

int LinkMachine::Connect(const ConnectPar& request) {
    const std::u16string name = TextOf(request.szNetworkName);
    // Only the name and the BSSID of the request are used; security and key come from the stored
    // profile.
    const auto stored = m_profiles.Lookup(name);
    if (!stored)
        return RCL_FAILED;  // no profile: the caller asks the user for the settings
    ConnectPar par = *stored;
    // An all-zero BSSID means no particular access point, so the one in the profile is kept.
    if (!IsZero(request.Bssid))
        std::copy(std::begin(request.Bssid), std::end(request.Bssid), par.Bssid);
    std::lock_guard lock(m_core.mutex);
    if (!Ready())
        return RCL_FAILED;
    StartAttemptLocked(par);
    return RCL_OK;
}

void LinkMachine::RunAttempt(std::uint64_t gen, ConnectPar par) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    // Another connect, a disconnect, an unplug or the radio being switched off during the delay
    // all raise attemptGen and end the attempt here without a notice.
    if (gen != w.attemptGen || !Ready())
        return;
    const std::u16string name = TextOf(par.szNetworkName);
    MacAddress bssid;
    std::copy(std::begin(par.Bssid), std::end(par.Bssid), bssid.begin());
    // A null BSSID pointer lets the name alone decide which network is taken.
    const NetworkSpec* n = w.FindInRange(name, IsZero(par.Bssid) ? nullptr : &bssid);
    if (n == nullptr && par.nNetworkType == 1) {
        // An ad hoc network nobody offers: this adapter starts it and waits for others to join.
        NetworkSpec own;
        own.ssid = plat::Utf16ToUtf8(name);
        // The first byte 0x02 marks the address as locally administered, and the rest comes from
        // the adapter: 00:11:22:33:44:55 becomes 02:11:22:33:44:55.
        own.bssid = {0x02,
                     w.scenario.adapter.mac[1],
                     w.scenario.adapter.mac[2],
                     w.scenario.adapter.mac[3],
                     w.scenario.adapter.mac[4],
                     w.scenario.adapter.mac[5]};
        own.channel = par.wChannel != 0 ? par.wChannel : 11;
        own.adHoc = true;
        own.signal = 100;
        own.internet = false;
        own.security = (par.dwSecurity & RCL_FLAG_SECURITY_WEP) ? SecurityKind::Wep : SecurityKind::Open;
        // The link starts associated but without an address, and the third flag marks it as the
        // adapter's own network. Unlike the accepted join below, this path updates neither
        // lastGood nor the stored profiles.
        w.link = LinkState{true, false, true, own, par};
        m_core.Emit(Note::Associated);
        m_core.After(w.scenario.timings.address, [this, gen] { RunAddress(gen); });
        return;
    }
    if (n == nullptr) {
        m_core.Emit(Note::SiteNotInRange);
        m_core.Emit(Note::ConnectionFail);
        return;
    }
    switch (CheckConnectSettings(*n, par)) {
        case KeyVerdict::WrongSecurity:
            m_core.Emit(Note::ConnectionFail);
            return;
        case KeyVerdict::KeyRefused:
            // A refused key is reported by this status alone, with no ConnectionFail, so listeners
            // must treat it as the end of the attempt. WEP has its own code.
            m_core.Emit(Note::WifiStatus, n->security == SecurityKind::Wep ? RCL_WIFI_STATUS_WEP_KEY_REFUSED
                                                                           : RCL_WIFI_STATUS_KEY_REFUSED);
            return;
        case KeyVerdict::Accepted:
            break;
    }
    // The link takes a copy of the network, so it stays valid when the world's list changes or the
    // entry is erased. SetSignal therefore has to update the copy as well.
    w.link = LinkState{true, false, false, *n, par};
    // Settings are remembered only after the network accepted them, so a mistyped key never
    // replaces a working profile.
    w.lastGood = par;
    m_profiles.Remember(par);
    m_core.Emit(Note::Associated);
    m_core.After(w.scenario.timings.address, [this, gen] { RunAddress(gen); });
}

void LinkMachine::RunAddress(std::uint64_t gen) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    // The link may have been lost while the address was pending; LoseLinkLocked and Disconnect
    // both raise attemptGen, which stops the chain here.
    if (gen != w.attemptGen || !w.link.associated)
        return;
    w.link.addressed = true;
    m_core.Emit(Note::IPChanged);
    m_core.After(w.scenario.timings.internet, [this, gen] { RunInternetCheck(gen); });
}

void LinkMachine::RunInternetCheck(std::uint64_t gen) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    if (gen != w.attemptGen || !w.link.addressed)
        return;
    // The internet answers only if both the world's switch and this network's own setting are on.
    const bool reachable = w.internet && w.link.network.internet;
    // A network started by this adapter has no gateway that could reply, so only the internet
    // result is sent.
    if (!w.link.ownAdHoc)
        m_core.Emit(Note::GatewayReplied, 1);
    m_core.Emit(Note::InternetReplied, reachable ? 1 : 0);
}

int LinkMachine::CheckConnectivity() {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    // Without an address the answer is known, so it is sent at once instead of after the usual
    // delay.
    if (!w.link.addressed) {
        m_core.Emit(Note::InternetReplied, 0);
        return RCL_OK;
    }
    // The current number is read but not raised: the check must not make a join in progress stale,
    // yet it is dropped if the link changes before it runs.
    const std::uint64_t gen = w.attemptGen;
    m_core.After(w.scenario.timings.internet, [this, gen] { RunInternetCheck(gen); });
    return RCL_OK;
}

bool LinkMachine::ClearLinkLocked() {
    // The return value tells callers whether there was a link, so that they send Disconnected only
    // for a real change. Resetting the whole record clears the address flag together with the
    // association.
    const bool was = m_core.world.link.associated;
    m_core.world.link = LinkState{};
    return was;
}

void LinkMachine::LoseLinkLocked() {
    // Used for links that end from outside, by DropLink, RemoveNetwork or a signal of zero.
    // ConnectionLost goes out before Disconnected, which lets listeners tell a loss from the plain
    // Disconnected that a requested disconnect sends.
    ++m_core.world.attemptGen;
    if (ClearLinkLocked()) {
        m_core.Emit(Note::ConnectionLost);
        m_core.Emit(Note::Disconnected);
    }
}

int LinkMachine::Disconnect() {
    std::lock_guard lock(m_core.mutex);
    // The number is raised even without a link, so this also calls off a join that is still
    // waiting to run.
    ++m_core.world.attemptGen;
    if (ClearLinkLocked())
        m_core.Emit(Note::Disconnected);
    return RCL_OK;
}

int LinkMachine::Reconnect(const std::u16string& name) {
    std::optional<ConnectPar> target;
    if (!name.empty())
        target = m_profiles.Lookup(name);
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    // lastGood is part of the shared world and may be read only under the mutex, so the empty name
    // is resolved here and not with the lookup above.
    if (name.empty())
        target = w.lastGood;
    if (!target || !Ready())
        return RCL_FAILED;
    // If the adapter is already on a network of that name, the link is left alone; starting over
    // would drop it for nothing.
    if (w.link.associated && TextOf(w.link.profile.szNetworkName) == TextOf(target->szNetworkName))
        return RCL_OK;
    StartAttemptLocked(*target);
    return RCL_OK;
}

int LinkMachine::ToggleRadio() {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    if (!w.present)
        return static_cast<int>(RCL_TOGGLE_FAILED);
    w.radioOn = !w.radioOn;
    if (!w.radioOn) {
        // Switching off calls off a pending join and a running scan as well as the link. Switching
        // on does not rejoin by itself, and Disconnected is sent before RadioChanged.
        ++w.attemptGen;
        w.scanning = false;
        if (ClearLinkLocked())
            m_core.Emit(Note::Disconnected);
    }
    m_core.Emit(Note::RadioChanged, w.radioOn ? 1 : 0);
    return w.radioOn ? 1 : 0;
}

int LinkMachine::SetRegionDomain(std::uint32_t region) {
    std::lock_guard lock(m_core.mutex);
    m_core.world.region = region;
    return RCL_OK;
}

void LinkMachine::FillLinkInfo(LinkInfo& info) {
    // The record is cleared before anything else, so a caller without a link gets all zeros and no
    // leftovers from an earlier call. The other Fill methods do the same.
    std::memset(&info, 0, sizeof info);
    std::lock_guard lock(m_core.mutex);
    const LinkState& link = m_core.world.link;
    if (!link.associated)
        return;
    const NetworkSpec& n = link.network;
    CopyText(info.szNetworkName, plat::Utf8ToUtf16(n.ssid));
    std::copy(n.bssid.begin(), n.bssid.end(), info.Bssid);
    info.wChannel = static_cast<std::uint16_t>(n.channel);
    info.nNetworkType = n.adHoc ? 1 : 0;
    info.dwMode = BandOfChannel(n.channel);
    info.dwSecurity = SecurityBits(n);
    info.dwLinkStatus = RCL_LINK_ASSOCIATED;
    // The simulation has one signal figure per network, so strength, quality and the second
    // strength field all show the same percentage.
    info.wSignalStrength = static_cast<std::uint16_t>(n.signal);
    info.wLinkQuality = static_cast<std::uint16_t>(n.signal);
    info.wSignalStrength2 = static_cast<std::uint16_t>(n.signal);
    info.wTxRate = info.wRxRate = info.wMaxTxRate = info.wMaxRxRate = RateOf(n);
}

void LinkMachine::FillIpInfo(IpInfo& info) {
    std::memset(&info, 0, sizeof info);
    std::lock_guard lock(m_core.mutex);
    const World& w = m_core.world;
    if (!w.link.addressed)
        return;
    if (w.link.ownAdHoc) {
        // No DHCP server in an own ad hoc network: a link-local address.
        const auto& mac = w.scenario.adapter.mac;
        // The last two bytes of the adapter's address pick the host part, so the result is stable:
        // an address ending in 44:55 gives 169.254.68.85. A final 0 becomes 1 to keep the address
        // from ending in zero.
        const std::uint8_t ip[4] = {169, 254, mac[4], static_cast<std::uint8_t>(mac[5] == 0 ? 1 : mac[5])};
        std::copy(std::begin(ip), std::end(ip), info.Address);
        info.SubnetMask[0] = info.SubnetMask[1] = 255;
        return;
    }
    const AdapterSpec& a = w.scenario.adapter;
    std::copy(a.ipAddress.begin(), a.ipAddress.end(), info.Address);
    const std::uint8_t mask[4] = {255, 255, 255, 0};
    std::copy(std::begin(mask), std::end(mask), info.SubnetMask);
    std::copy(a.gateway.begin(), a.gateway.end(), info.Gateway);
    // The gateway also acts as the name server, as in a typical home router.
    std::copy(a.gateway.begin(), a.gateway.end(), info.Dns1);
    info.bDhcp = 1;
    // The lease is one day: 24 * 3600 seconds.
    info.dwLeaseSeconds = 86400;
}

void LinkMachine::FillDeviceInfo(DeviceInfo& info) {
    std::memset(&info, 0, sizeof info);
    std::lock_guard lock(m_core.mutex);
    const World& w = m_core.world;
    // The region is filled in before the presence test because it is kept in the world
    // independently of the adapter and is reported even when unplugged.
    info.dwRegion = w.region;
    if (!w.present)
        return;
    const AdapterSpec& a = w.scenario.adapter;
    info.nDeviceState = 1;
    info.dwInterfaceIndex = a.interfaceIndex;
    CopyText(info.szInterfaceName, plat::Utf8ToUtf16(a.interfaceName));
    CopyText(info.szHardwareId, plat::Utf8ToUtf16(a.hardwareId));
    std::copy(a.mac.begin(), a.mac.end(), info.MacAddress);
    CopyText(info.szDriverVersion, plat::Utf8ToUtf16(a.driverVersion));
    CopyText(info.szDeviceName, plat::Utf8ToUtf16(a.name));
}

void LinkMachine::FillAdapterInfo(AdapterInfo& info) {
    std::memset(&info, 0, sizeof info);
    std::lock_guard lock(m_core.mutex);
    const World& w = m_core.world;
    if (!w.present)
        return;  // a zero record tells callers the adapter is gone
    const AdapterSpec& a = w.scenario.adapter;
    info.nChipsetFamily = a.chipsetFamily;
    info.dwCapabilities = RCL_CAPABILITY_N | RCL_CAPABILITY_WPS;
    CopyText(info.szAdapterName, plat::Utf8ToUtf16(a.name));
    CopyText(info.szFirmwareVersion, plat::Utf8ToUtf16(a.driverVersion));
    std::copy(a.mac.begin(), a.mac.end(), info.MacAddress);
    info.dwSupportedBands = 0x7;
    info.wFragThreshold = 2346;
    info.wRtsThreshold = 2347;
}

void LinkMachine::FillDefaultProfile(ConnectPar& par) {
    std::memset(&par, 0, sizeof par);
    // Only constants are written here, so no lock is needed.
    par.wBand = 0x202;
    par.dwSecurity = RCL_AUTH_OPEN | RCL_FLAG_SECURITY_NONE;
    par.wTxPower = 2048;
    par.wPreamble = 1;
    par.wFragThreshold = 2346;
    par.wRtsThreshold = 2347;
}

bool LinkMachine::Plug(std::string* error) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    if (w.present) {
        if (error)
            *error = "the adapter is already plugged in";
        return false;
    }
    w.present = true;
    // A freshly plugged adapter starts with its radio on, even if it was switched off before it
    // was pulled.
    w.radioOn = true;
    // The generation must be raised before the announcement is planned, because
    // AnnounceDeviceLocked captures the current number.
    ++w.deviceGen;
    AnnounceDeviceLocked(w.scenario.timings.adapterLoad);
    return true;
}

bool LinkMachine::Unplug(std::string* error) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    if (!w.present) {
        if (error)
            *error = "the adapter is not plugged in";
        return false;
    }
    w.present = false;
    // Both numbers are raised: deviceGen stops a pending announcement or scan, attemptGen a
    // pending join, address or internet step.
    ++w.deviceGen;
    ++w.attemptGen;
    w.scanning = false;
    w.lastScan.clear();
    // The end of the link is reported before the device goes away, so listeners see the two events
    // in their natural order.
    if (ClearLinkLocked())
        m_core.Emit(Note::Disconnected);
    m_core.Emit(Note::DeviceUnloaded);
    return true;
}

bool LinkMachine::DropLink(std::string* error) {
    std::lock_guard lock(m_core.mutex);
    if (!m_core.world.link.associated) {
        if (error)
            *error = "there is no link to drop";
        return false;
    }
    LoseLinkLocked();
    return true;
}

bool LinkMachine::AddNetwork(const NetworkSpec& network, std::string* error) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    // The BSSID is the key by which RemoveNetwork and SetSignal find a network, so it must be
    // unique. Several networks may share a name.
    if (w.FindByBssid(network.bssid) != nullptr) {
        if (error)
            *error = "a network with BSSID " + Mac(network.bssid) + " already exists";
        return false;
    }
    if (w.networks.size() >= kMaxScenarioNetworks) {
        if (error)
            *error = "the world already has " + std::to_string(kMaxScenarioNetworks) + " networks";
        return false;
    }
    w.networks.push_back(network);
    return true;
}

bool LinkMachine::RemoveNetwork(const MacAddress& bssid, std::string* error) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    const auto it = std::find_if(w.networks.begin(), w.networks.end(),
                                 [&](const NetworkSpec& n) { return n.bssid == bssid; });
    if (it == w.networks.end()) {
        if (error)
            *error = "no network has BSSID " + Mac(bssid);
        return false;
    }
    w.networks.erase(it);
    // An own ad hoc network is not in the list, and its made-up BSSID could equal that of a listed
    // network, so it is left out of the comparison.
    if (w.link.associated && !w.link.ownAdHoc && w.link.network.bssid == bssid)
        LoseLinkLocked();
    return true;
}

bool LinkMachine::SetSignal(const MacAddress& bssid, int signal, std::string* error) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    NetworkSpec* n = w.FindByBssid(bssid);
    if (n == nullptr) {
        if (error)
            *error = "no network has BSSID " + Mac(bssid);
        return false;
    }
    if (signal < 0 || signal > 100) {
        if (error)
            *error = "a signal is 0 to 100 percent";
        return false;
    }
    n->signal = signal;
    if (w.link.associated && !w.link.ownAdHoc && w.link.network.bssid == bssid) {
        // A signal of zero puts the network out of reach and ends the link. Any other value is
        // copied into the link's own record, which is where FillLinkInfo reads it.
        if (signal == 0) {
            LoseLinkLocked();
        } else {
            w.link.network.signal = signal;
            m_core.Emit(Note::RFInfoChanged, 0);
        }
    }
    return true;
}

void LinkMachine::SetInternet(bool on) {
    std::lock_guard lock(m_core.mutex);
    World& w = m_core.world;
    if (w.internet == on)
        return;
    w.internet = on;
    // The new state is reported at once, without the usual check delay. A link whose network has
    // no internet still gets 0 when the world's switch goes on.
    if (w.link.addressed)
        m_core.Emit(Note::InternetReplied, on && w.link.network.internet ? 1 : 0);
}

}  // namespace radiocore
