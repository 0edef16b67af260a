// The records the wireless service library and its callers exchange by address. The layouts are
// the library's binary contract: packed, little-endian, text as zero-terminated UTF-16 in fixed
// arrays. Every offset the callers rely on is checked at compile time below.
#pragma once

#include <cstddef>
#include <cstdint>

// The names are the library's own and live in the global namespace, as its callers spell them.

#pragma pack(push, 1)

// One scan entry (104 bytes).
struct SiteInfo {
    char16_t szNetworkName[34];  // SSID, empty for a hidden network
    std::uint8_t Bssid[6];
    std::uint16_t wChannel;
    std::int32_t nNetworkType;  // 0 infrastructure, 1 ad hoc
    std::uint8_t bBand;         // bit 0 802.11b, bit 1 802.11g, bit 2 802.11a
    std::uint8_t reserved81[3];
    std::uint32_t dwSecurity;    // RCL_FLAG_SECURITY_... bits
    std::uint32_t dwStatus;      // entry status; bit 2: WPS registrar configured (WPS AP record)
    std::uint32_t dwCapability;  // bit 0 802.11n, bit 1 WPS
    std::uint16_t wSignal;       // percent
    std::int16_t sSignalDbm;     // second signal value (dBm)
    std::uint16_t wFrequency;    // MHz
    std::uint16_t reserved102;
};

inline constexpr int RCL_MAX_SITE_ENTRIES = 128;
inline constexpr std::uint32_t RCL_CAPABILITY_N = 0x1;
inline constexpr std::uint32_t RCL_CAPABILITY_WPS = 0x2;
inline constexpr std::uint32_t RCL_SITE_STATUS_WPS_CONFIGURED = 0x4;

// The current link (112 bytes).
struct LinkInfo {
    char16_t szNetworkName[34];
    std::uint8_t Bssid[6];
    std::uint16_t wChannel;
    std::uint16_t wSecondChannel;  // 0 when the link uses one channel
    std::uint16_t reserved78;
    std::int32_t nNetworkType;
    std::uint32_t dwMode;  // band bits as in SiteInfo::bBand
    std::uint32_t dwSecurity;
    std::uint32_t dwLinkStatus;     // RCL_LINK_ASSOCIATED when joined
    std::uint16_t wSignalStrength;  // percent
    std::uint16_t wLinkQuality;     // percent
    std::uint16_t wSignalStrength2;
    std::uint16_t wNoise;
    std::uint16_t wTxRate;  // 0.1 Mbps
    std::uint16_t wRxRate;
    std::uint16_t wMaxTxRate;
    std::uint16_t wMaxRxRate;
};

inline constexpr std::uint32_t RCL_LINK_ASSOCIATED = 0x20000;

// The adapter's IPv4 settings (32 bytes); addresses most significant byte first.
struct IpInfo {
    std::uint8_t Address[4];
    std::uint8_t SubnetMask[4];
    std::uint8_t Gateway[4];
    std::uint8_t Dns1[4];
    std::uint8_t Dns2[4];
    std::uint32_t bDhcp;
    std::uint32_t dwLeaseSeconds;
    std::uint32_t reserved28;
};

// The adapter as the system sees it (880 bytes).
struct DeviceInfo {
    std::int32_t nDeviceState;  // 1 present, 0 absent
    std::uint32_t dwInterfaceIndex;
    char16_t szInterfaceName[64];  // network interface name (statistics)
    char16_t szHardwareId[196];    // "USB\VID_xxxx&PID_xxxx"
    std::uint8_t MacAddress[6];
    std::uint8_t reserved534[2];
    std::uint32_t dwRegion;  // region bit value (SetRegionDomain)
    char16_t szDriverVersion[42];
    char16_t szDeviceName[128];
};

// The adapter's properties and defaults (424 bytes).
struct AdapterInfo {
    std::int32_t nChipsetFamily;   // 0, 1 or 3
    std::uint32_t dwCapabilities;  // RCL_CAPABILITY_N / RCL_CAPABILITY_WPS
    char16_t szAdapterName[128];
    char16_t szFirmwareVersion[64];
    std::uint8_t MacAddress[6];
    std::uint8_t reserved398[2];
    std::uint32_t dwSupportedBands;  // band bits
    std::uint8_t reserved404[12];
    std::uint16_t wFragThreshold;  // default for ConnectPar::wFragThreshold
    std::uint16_t reserved418;
    std::uint16_t wRtsThreshold;  // default for ConnectPar::wRtsThreshold
    std::uint16_t reserved422;
};

// Connect parameters (1648 bytes): what ConnectNetwork, Connect, GetDefaultProfile and
// GetWpsProfile take.
struct ConnectPar {
    char16_t szNetworkName[34];
    std::uint8_t Bssid[6];
    std::uint16_t wChannel;     // 0 = automatic
    std::int32_t nNetworkType;  // 0 infrastructure, 1 ad hoc
    std::uint16_t wBand;        // band / wireless-mode word
    std::uint8_t bConfigured;
    std::uint8_t reserved83;
    std::uint32_t dwSecurity;  // RCL_FLAG_SECURITY_... bits plus authentication bits
    std::uint32_t dwKeyType;   // RCL_KEY_... bits
    char16_t szKey[66];        // WPA passphrase or 64-digit key
    std::int32_t nWepKeyIndex;
    char16_t szWepKeys[4][34];       // WEP keys as hexadecimal text
    std::uint8_t reserved500[1110];  // 802.1x settings, unused here
    std::uint16_t wTxPower;          // transmit power setting (2048 = automatic)
    std::uint16_t wPreamble;
    std::uint16_t wFragThreshold;
    std::uint16_t wRtsThreshold;
    std::uint8_t reserved1618[27];
    std::uint8_t bEnableCallBack;
    std::uint8_t reserved1646[2];
};

// A connection profile (2432 bytes).
struct ProfileNote {
    char16_t szProfileName[64];
    char16_t szPassphrase[64];  // WEP passphrase as typed
    std::int32_t bNoPassphrase;
    std::int32_t HexEntryPp;  // the key was given as hexadecimal digits
    std::int32_t reserved264;
    ConnectPar sConnectPar;
    std::int32_t dwWirelessMode;  // wireless-mode bits of the profile
    char16_t szNetworkName[256];
};

// A WPS request (312 bytes), handed to StartWps by value.
struct WpsRequest {
    std::uint16_t wMode;  // RCL_WPS_MODE_PUSH_BUTTON, RCL_WPS_MODE_ADAPTER_PIN, RCL_WPS_MODE_AP_PIN
    std::uint8_t bFlags;  // 0x80
    std::uint8_t reserved3;
    char16_t szPin[10];
    char16_t szNetworkName[34];  // target, empty = any
    std::uint8_t Bssid[6];       // target, zero = any
    std::uint16_t wChannel;
    char16_t szProposedNetworkName[34];
    std::int32_t dwProposedSecurity;
    std::int32_t dwProposedKeyType;
    char16_t szProposedPassphrase[66];
    std::int32_t reserved308;
};

inline constexpr std::uint16_t RCL_WPS_MODE_PUSH_BUTTON = 1;
inline constexpr std::uint16_t RCL_WPS_MODE_ADAPTER_PIN = 2;
inline constexpr std::uint16_t RCL_WPS_MODE_AP_PIN = 16;

// Why a WPS exchange failed: the access points whose PIN registration is locked.
inline constexpr int RCL_MAX_WPS_ERROR_ENTRIES = 10;
struct WpsErrorInfo {
    SiteInfo Entries[RCL_MAX_WPS_ERROR_ENTRIES];
    std::int32_t nCount;
};

#pragma pack(pop)

static_assert(sizeof(SiteInfo) == 104);
static_assert(offsetof(SiteInfo, Bssid) == 68);
static_assert(offsetof(SiteInfo, wChannel) == 74);
static_assert(offsetof(SiteInfo, nNetworkType) == 76);
static_assert(offsetof(SiteInfo, bBand) == 80);
static_assert(offsetof(SiteInfo, dwSecurity) == 84);
static_assert(offsetof(SiteInfo, dwStatus) == 88);
static_assert(offsetof(SiteInfo, dwCapability) == 92);
static_assert(offsetof(SiteInfo, wSignal) == 96);
static_assert(offsetof(SiteInfo, sSignalDbm) == 98);
static_assert(offsetof(SiteInfo, wFrequency) == 100);

static_assert(sizeof(LinkInfo) == 112);
static_assert(offsetof(LinkInfo, Bssid) == 68);
static_assert(offsetof(LinkInfo, wChannel) == 74);
static_assert(offsetof(LinkInfo, wSecondChannel) == 76);
static_assert(offsetof(LinkInfo, nNetworkType) == 80);
static_assert(offsetof(LinkInfo, dwSecurity) == 88);
static_assert(offsetof(LinkInfo, dwLinkStatus) == 92);
static_assert(offsetof(LinkInfo, wSignalStrength) == 96);
static_assert(offsetof(LinkInfo, wSignalStrength2) == 100);
static_assert(offsetof(LinkInfo, wTxRate) == 104);
static_assert(offsetof(LinkInfo, wRxRate) == 106);

static_assert(sizeof(IpInfo) == 32);

static_assert(sizeof(DeviceInfo) == 880);
static_assert(offsetof(DeviceInfo, MacAddress) == 528);
static_assert(offsetof(DeviceInfo, dwRegion) == 536);
static_assert(offsetof(DeviceInfo, szDriverVersion) == 540);
static_assert(offsetof(DeviceInfo, szDeviceName) == 624);

static_assert(sizeof(AdapterInfo) == 424);
static_assert(offsetof(AdapterInfo, wFragThreshold) == 416);
static_assert(offsetof(AdapterInfo, wRtsThreshold) == 420);

static_assert(sizeof(ConnectPar) == 1648);
static_assert(offsetof(ConnectPar, Bssid) == 68);
static_assert(offsetof(ConnectPar, wChannel) == 74);
static_assert(offsetof(ConnectPar, nNetworkType) == 76);
static_assert(offsetof(ConnectPar, wBand) == 80);
static_assert(offsetof(ConnectPar, bConfigured) == 82);
static_assert(offsetof(ConnectPar, dwSecurity) == 84);
static_assert(offsetof(ConnectPar, dwKeyType) == 88);
static_assert(offsetof(ConnectPar, szKey) == 92);
static_assert(offsetof(ConnectPar, nWepKeyIndex) == 224);
static_assert(offsetof(ConnectPar, szWepKeys) == 228);
static_assert(offsetof(ConnectPar, wTxPower) == 1610);
static_assert(offsetof(ConnectPar, wFragThreshold) == 1614);
static_assert(offsetof(ConnectPar, wRtsThreshold) == 1616);
static_assert(offsetof(ConnectPar, bEnableCallBack) == 1645);

static_assert(sizeof(ProfileNote) == 2432);
static_assert(offsetof(ProfileNote, szPassphrase) == 128);
static_assert(offsetof(ProfileNote, bNoPassphrase) == 256);
static_assert(offsetof(ProfileNote, HexEntryPp) == 260);
static_assert(offsetof(ProfileNote, sConnectPar) == 268);
static_assert(offsetof(ProfileNote, dwWirelessMode) == 1916);
static_assert(offsetof(ProfileNote, szNetworkName) == 1920);

static_assert(sizeof(WpsRequest) == 312);
static_assert(offsetof(WpsRequest, bFlags) == 2);
static_assert(offsetof(WpsRequest, szPin) == 4);
static_assert(offsetof(WpsRequest, szNetworkName) == 24);
static_assert(offsetof(WpsRequest, Bssid) == 92);
static_assert(offsetof(WpsRequest, wChannel) == 98);
static_assert(offsetof(WpsRequest, szProposedNetworkName) == 100);
static_assert(offsetof(WpsRequest, dwProposedSecurity) == 168);
static_assert(offsetof(WpsRequest, dwProposedKeyType) == 172);
static_assert(offsetof(WpsRequest, szProposedPassphrase) == 176);
static_assert(offsetof(WpsRequest, reserved308) == 308);

static_assert(sizeof(WpsErrorInfo) == 10 * 104 + 4);
