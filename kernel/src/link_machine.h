// The adapter, the radio and the connection: plugging, scans, joining and leaving networks, the
// address and Internet replies, and what the world does to a link (signal, range, drop).
//
// A join runs as timed steps on the queue thread: after the association time OnWKAssociated (or
// the failure), after the address time OnWKIPChanged, after the Internet time the gateway and
// Internet replies. Each step checks that its attempt is still the current one.
#pragma once

#include <cstdint>
#include <string>

#include "profile_store.h"
#include "sim_core.h"

namespace radiocore {

class LinkMachine {
public:
    LinkMachine(SimCore& core, ProfileStore& profiles) : m_core(core), m_profiles(profiles) {}

    // Kernel operations.
    int Initialize();
    int SiteSurvey();
    int GetSiteSurveyList(SiteInfo* list, int* count);
    int ConnectNetwork(const ConnectPar& par);
    int Connect(const ConnectPar& par);
    int Disconnect();
    int Reconnect(const std::u16string& name);
    int ToggleRadio();
    int CheckConnectivity();
    int SetRegionDomain(std::uint32_t region);
    void FillLinkInfo(LinkInfo& info);
    void FillIpInfo(IpInfo& info);
    void FillDeviceInfo(DeviceInfo& info);
    void FillAdapterInfo(AdapterInfo& info);
    void FillDefaultProfile(ConnectPar& par);

    // Changes of the world. False with a reason when the change does not apply.
    bool Plug(std::string* error);
    bool Unplug(std::string* error);
    bool DropLink(std::string* error);
    bool AddNetwork(const NetworkSpec& network, std::string* error);
    bool RemoveNetwork(const MacAddress& bssid, std::string* error);
    bool SetSignal(const MacAddress& bssid, int signal, std::string* error);
    void SetInternet(bool on);

private:
    // All with the world mutex held.
    bool Ready() const { return m_core.world.present && m_core.world.radioOn; }
    void StartAttemptLocked(const ConnectPar& par);
    bool ClearLinkLocked();  // true when a link was up
    void LoseLinkLocked();
    void AnnounceDeviceLocked(std::uint64_t delayMs);

    void RunAttempt(std::uint64_t gen, ConnectPar par);
    void RunAddress(std::uint64_t gen);
    void RunInternetCheck(std::uint64_t gen);

    SimCore& m_core;
    ProfileStore& m_profiles;
    bool m_initialized = false;
};

}  // namespace radiocore
