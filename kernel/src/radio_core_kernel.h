// The library's object: IWirelessKernel over the simulator's parts.
#pragma once

#include "link_machine.h"
#include "profile_store.h"
#include "radiocore/wireless_kernel.h"
#include "wps_session.h"

namespace radiocore {

// Implements IWirelessKernel as a thin front over four parts that are built elsewhere and shared
// by reference. It holds no state of its own, so two calls affect each other only through those
// parts.
class RadioCoreKernel final : public IWirelessKernel {
public:
    // Takes no ownership: the four objects must outlive this one, as the references can't be
    // reseated or emptied.
    RadioCoreKernel(SimCore& core, LinkMachine& link, WpsSessions& wps, ProfileStore& profiles)
        : m_core(core), m_link(link), m_wps(wps), m_profiles(profiles) {}
    // Has nothing to release, because the members are references.
    ~RadioCoreKernel() = default;

    int Initialize() override;
    int AddReceiver(INotificationReceiver* receiver) override;
    int RemoveReceiver(INotificationReceiver* receiver) override;
    // The definition leaves both parameters unnamed and unused; they are kept to match the
    // interface.
    int CheckConnectivity(int gateway, int internet) override;
    int ToggleRadio() override;
    int GetAdapterInfo(AdapterInfo* info) override;
    int GetDeviceInfo(DeviceInfo* info) override;
    int GetLinkInfo(LinkInfo* info) override;
    int GetIpInfo(IpInfo* info) override;
    int GetSiteSurveyList(SiteInfo* list, int* count) override;
    int SetRegionDomain(std::uint32_t region) override;
    int SiteSurvey(int flags) override;
    int ConnectNetwork(const ConnectPar* par) override;
    int Disconnect() override;
    int Reconnect(const char16_t* networkName) override;
    int GetDefaultProfile(ConnectPar* par) override;
    int BeginWpsSession() override;
    int EndWpsSession() override;
    int StartWps(WpsRequest request) override;
    int CancelWps() override;
    std::uint32_t GetWpsStartTick() override;
    int GetWpsApInfo(SiteInfo* ap) override;
    int GetWpsProfile(ConnectPar* par) override;
    int GetWpsErrorInfo(WpsErrorInfo* info, int* count) override;
    int GenerateWpsPin(char16_t* buffer, int size) override;
    // Returns a registry error code, where 0 is success, unlike the 0 or 1 of the query methods.
    // `reserved` is not used.
    int SetRegistryString(const char16_t* key, const char16_t* name, const char16_t* text, std::uint32_t root,
                          int reserved) override;
    int SetRegistryDword(const char16_t* key, const char16_t* name, std::uint32_t value, std::uint32_t root,
                         int reserved) override;
    int DeleteRegistryKey(const char16_t* key, std::uint32_t root, int reserved) override;
    int DeleteRegistryValue(const char16_t* key, const char16_t* name, std::uint32_t root,
                            int reserved) override;
    // `reserved` and `root` stand in the opposite order to the methods above. Both are integers,
    // so swapped arguments would still compile.
    int GrantRegistryKeyAccess(const char16_t* key, int reserved, std::uint32_t root) override;
    // The position of an override in this class doesn't change its slot; the interface fixes that.
    int Connect(const ConnectPar* par) override;

    // Slots the library keeps for operations this system never calls: they do nothing.

private:
    // Used here for the list of notification receivers only.
    SimCore& m_core;
    LinkMachine& m_link;
    WpsSessions& m_wps;
    ProfileStore& m_profiles;
};

}  // namespace radiocore
