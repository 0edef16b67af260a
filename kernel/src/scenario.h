// The simulated world as a scenario file describes it: the adapter, the networks in range, the
// timings of the radio, the WPS behaviour of each access point and the service's state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace radiocore {

using MacAddress = std::array<std::uint8_t, 6>;

struct AdapterSpec {
    bool present = true;
    int chipsetFamily = 1;  // 0, 1 or 3
    MacAddress mac{0x00, 0x1F, 0x1F, 0x5A, 0x11, 0x01};
    std::uint32_t region = 0x1;
    std::string driverVersion = "1.0.0.0";
    std::string name = "Wireless USB Adapter";
    std::string interfaceName = "wlan0";
    std::uint32_t interfaceIndex = 3;
    std::string hardwareId = "USB\\VID_0BDA&PID_8176";
    std::array<std::uint8_t, 4> ipAddress{192, 168, 1, 23};
    std::array<std::uint8_t, 4> gateway{192, 168, 1, 1};
};

struct TimingSpec {                      // milliseconds of clock time
    std::uint64_t adapterLoad = 500;     // plug or start-up to OnWKDeviceLoaded
    std::uint64_t scan = 1500;           // OnWKSiteSurveying to OnWKSiteSurveyed
    std::uint64_t associate = 800;       // connect call to OnWKAssociated (or the failure)
    std::uint64_t address = 600;         // OnWKAssociated to OnWKIPChanged
    std::uint64_t internet = 900;        // OnWKIPChanged to OnWKInternetReplied
    std::uint64_t wpsStep = 300;         // between two WPS status codes
    std::uint64_t wpsScanRound = 2000;   // between two WPS scans while waiting for a partner
    std::uint64_t wpsWalkTime = 120000;  // a WPS exchange gives up after this
};

enum class SecurityKind {
    Open,
    Wep,
    WpaPsk,
    Wpa2Psk,
    WpaWpa2Psk,
    WpaEnterprise,
    Wpa2Enterprise,
    WpaWpa2Enterprise
};
enum class CipherKind { None, Tkip, Aes, TkipAes };

struct WpsSpec {
    bool pushButton = false;         // the access point offers push button
    bool pin = false;                // the access point offers PIN
    bool buttonPressed = false;      // its push button is pressed (in push-button mode now)
    std::string apPin;               // the PIN printed on the router
    bool pinLocked = false;          // PIN registration locked after failed attempts
    bool acceptsAdapterPin = false;  // somebody entered the adapter's PIN in the router's page
    bool configured = true;          // false: the access point takes its settings from the registrar
    bool enabled() const { return pushButton || pin; }
};

struct NetworkSpec {
    std::string ssid;
    MacAddress bssid{};
    int channel = 6;
    bool adHoc = false;
    SecurityKind security = SecurityKind::Open;
    CipherKind cipher = CipherKind::None;
    std::string key;  // passphrase, 64 hex digits, or a WEP key
    int signal = 60;  // percent; 0 = out of range
    bool hidden = false;
    bool n = false;        // offers 802.11n
    bool internet = true;  // the Internet answers through this network
    WpsSpec wps;
};

enum class ServiceStartKind { Running, Stopped, Starting, NeverRuns };

struct ServiceSpec {
    ServiceStartKind state = ServiceStartKind::Running;
    std::uint64_t startDelayMs = 0;  // a start (or Starting at load) reaches running after this
};

struct StoredProfileSpec {
    std::string ssid;
    std::string key;
};

struct Scenario {
    std::string productName = "KRA4400";  // the service is "WS" + productName
    std::string appRegistryKey = "Software\\VELMORA\\KRA4400";
    AdapterSpec adapter;
    TimingSpec timings;
    bool internet = true;
    ServiceSpec service;
    std::vector<NetworkSpec> networks;
    std::vector<StoredProfileSpec> profiles;  // profiles the kernel holds from earlier runs
};

inline constexpr std::size_t kMaxScenarioNetworks = 128;

}  // namespace radiocore
