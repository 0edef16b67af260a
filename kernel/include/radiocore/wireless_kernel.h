// The wireless service library's object: every radio operation of the adapter. Operations are
// virtual in the library's slot order (the numbers in the comments); the slots the library keeps
// for itself are placeholders (answering 0) so that the numbers hold. Text is UTF-16, records go by address
// and are filled on return; scans, link changes and WPS progress come as notifications. The object belongs to
// the library and lives until the library is unloaded.
#pragma once

#include <cstdint>

#include "radiocore/notification_receiver.h"
#include "radiocore/records.h"
#include "radiocore/security_flags.h"
#include "radiocore/wps_status.h"

// Results.
inline constexpr int RCL_OK = 0;
inline constexpr int RCL_FAILED = 55;                            // ConnectNetwork / Connect could not connect
inline constexpr std::uint32_t RCL_TOGGLE_FAILED = 0x80000000u;  // bit 31 of ToggleRadio's result

// The one registry root the registry operations accept (HKEY_LOCAL_MACHINE).
inline constexpr std::uint32_t RCL_ROOT_LOCAL_MACHINE = 0x80000002u;

class IWirelessKernel {
public:
    virtual int Initialize() = 0;                                     // 0
    virtual int AddReceiver(INotificationReceiver* receiver) = 0;     // 1
    virtual int RemoveReceiver(INotificationReceiver* receiver) = 0;  // 2: null and unknown are ignored
    virtual int Reserved3() { return 0; }
    virtual int Reserved4() { return 0; }
    virtual int Reserved5() { return 0; }
    virtual int Reserved6() { return 0; }
    virtual int Reserved7() { return 0; }
    virtual int CheckConnectivity(int gateway, int internet) = 0;  // 8
    virtual int Reserved9() { return 0; }
    virtual int Reserved10() { return 0; }
    virtual int Reserved11() { return 0; }
    virtual int ToggleRadio() = 0;                      // 12: new state; bit 31 = failed
    virtual int GetAdapterInfo(AdapterInfo* info) = 0;  // 13
    virtual int GetDeviceInfo(DeviceInfo* info) = 0;    // 14
    virtual int GetLinkInfo(LinkInfo* info) = 0;        // 15
    virtual int GetIpInfo(IpInfo* info) = 0;            // 16
    // 17: `count` holds the capacity on entry (at most RCL_MAX_SITE_ENTRIES) and the entries on exit.
    virtual int GetSiteSurveyList(SiteInfo* list, int* count) = 0;
    virtual int Reserved18() { return 0; }
    virtual int SetRegionDomain(std::uint32_t region) = 0;  // 19
    virtual int Reserved20() { return 0; }
    virtual int Reserved21() { return 0; }
    virtual int Reserved22() { return 0; }
    virtual int Reserved23() { return 0; }
    virtual int Reserved24() { return 0; }
    virtual int Reserved25() { return 0; }
    virtual int Reserved26() { return 0; }
    virtual int Reserved27() { return 0; }
    virtual int SiteSurvey(int flags) = 0;  // 28
    virtual int Reserved29() { return 0; }
    virtual int ConnectNetwork(const ConnectPar* par) = 0;   // 30: RCL_FAILED when refused
    virtual int Disconnect() = 0;                            // 31
    virtual int Reconnect(const char16_t* networkName) = 0;  // 32: "" = what it had before
    virtual int GetDefaultProfile(ConnectPar* par) = 0;      // 33
    virtual int Reserved34() { return 0; }
    virtual int BeginWpsSession() = 0;             // 35
    virtual int EndWpsSession() = 0;               // 36
    virtual int StartWps(WpsRequest request) = 0;  // 37
    virtual int CancelWps() = 0;                   // 38
    virtual int Reserved39() { return 0; }
    virtual std::uint32_t GetWpsStartTick() = 0;     // 40: tick (ms) at the start
    virtual int GetWpsApInfo(SiteInfo* ap) = 0;      // 41
    virtual int GetWpsProfile(ConnectPar* par) = 0;  // 42
    // 43: `count` holds the capacity on entry and the locked access points on exit; nonzero = no detail.
    virtual int GetWpsErrorInfo(WpsErrorInfo* info, int* count) = 0;
    virtual int GenerateWpsPin(char16_t* buffer, int size) = 0;  // 44: 8 digits, size >= 9
    virtual int Reserved45() { return 0; }
    virtual int Reserved46() { return 0; }
    virtual int Reserved47() { return 0; }
    virtual int Reserved48() { return 0; }
    virtual int Reserved49() { return 0; }
    virtual int Reserved50() { return 0; }
    virtual int Reserved51() { return 0; }
    virtual int Reserved52() { return 0; }
    virtual int Reserved53() { return 0; }
    virtual int Reserved54() { return 0; }
    virtual int Reserved55() { return 0; }
    virtual int Reserved56() { return 0; }
    virtual int Reserved57() { return 0; }
    virtual int Reserved58() { return 0; }
    // Registry operations answer registry error codes (0 = done).
    virtual int SetRegistryString(const char16_t* key, const char16_t* name, const char16_t* text,
                                  std::uint32_t root, int reserved) = 0;  // 59
    virtual int Reserved60() { return 0; }
    virtual int SetRegistryDword(const char16_t* key, const char16_t* name, std::uint32_t value,
                                 std::uint32_t root, int reserved) = 0;  // 61
    virtual int Reserved62() { return 0; }
    virtual int Reserved63() { return 0; }
    virtual int DeleteRegistryKey(const char16_t* key, std::uint32_t root, int reserved) = 0;  // 64
    virtual int DeleteRegistryValue(const char16_t* key, const char16_t* name, std::uint32_t root,
                                    int reserved) = 0;                                              // 65
    virtual int GrantRegistryKeyAccess(const char16_t* key, int reserved, std::uint32_t root) = 0;  // 66
    virtual int Reserved67() { return 0; }
    virtual int Reserved68() { return 0; }
    virtual int Connect(const ConnectPar* par) = 0;  // 69: RCL_FAILED = no stored profile

protected:
    IWirelessKernel() = default;
    IWirelessKernel(const IWirelessKernel&) = delete;
    IWirelessKernel& operator=(const IWirelessKernel&) = delete;
    ~IWirelessKernel() = default;
};

// The library's one export: no arguments, returns the library's object (never deleted by callers).
inline constexpr const char* RCL_FACTORY_EXPORT = "GetRadioCoreLibInstance";
using GetRadioCoreLibInstanceFn = IWirelessKernel* (*)();
