// WPS status codes, the argument of INotificationReceiver::OnWKWPSStatus, and their names.
#pragma once

#include <cstdint>

inline constexpr int RCL_WPS_HW_PBC_ON = 5;         // the adapter's own button was pressed
// Both button codes lie below RCL_WPS_SUCCESS, so IsWpsFinalStatus answers false for them: a
// cancel reported by the adapter's button (6) does not count as the end of an exchange, while
// RCL_WPS_CANCELLED (0x8002) does.
inline constexpr int RCL_WPS_HW_PBC_CANCELLED = 6;  // the adapter's button exchange was cancelled
// From here down to RCL_WPS_CARD_RESTARTED the values must stay below 0x8000, because
// IsWpsFinalStatus compares numbers and looks nothing up. A new progress code placed at or above
// that limit would be taken for the end of the exchange.
inline constexpr int RCL_WPS_STARTING = 0x10;
inline constexpr int RCL_WPS_SCANNING = 0x20;
inline constexpr int RCL_WPS_SCANNED = 0x28;
inline constexpr int RCL_WPS_ASSOCIATING = 0x30;
inline constexpr int RCL_WPS_ASSOCIATED = 0x38;
inline constexpr int RCL_WPS_START_PROTOCOL = 0x100;
// The message codes rise by 0x10 from RCL_WPS_START_PROTOCOL, so message k has the value 0x100 + k
// * 0x10: M3 is 0x100 + 0x30 = 0x130 and M8 is 0x180.
inline constexpr int RCL_WPS_EAP_M1 = 0x110;
inline constexpr int RCL_WPS_EAP_M2 = 0x120;
inline constexpr int RCL_WPS_EAP_M3 = 0x130;
inline constexpr int RCL_WPS_EAP_M4 = 0x140;
inline constexpr int RCL_WPS_EAP_M5 = 0x150;
inline constexpr int RCL_WPS_EAP_M6 = 0x160;
inline constexpr int RCL_WPS_EAP_M7 = 0x170;
inline constexpr int RCL_WPS_EAP_M8 = 0x180;
inline constexpr int RCL_WPS_CARD_RESTARTING = 0x1000;
inline constexpr int RCL_WPS_CARD_RESTARTED = 0x1010;
inline constexpr int RCL_WPS_SUCCESS = 0x8000;  // this code and the ones above end an exchange
inline constexpr int RCL_WPS_FAILURE = 0x8001;
inline constexpr int RCL_WPS_CANCELLED = 0x8002;
inline constexpr int RCL_WPS_TIMEOUT = 0x8003;
inline constexpr int RCL_WPS_NO_AP_FOUND = 0x8004;
inline constexpr int RCL_WPS_MANY_APS_IN_PB_MODE = 0x8005;

// The name of a code ("RCL_WPS_SUCCESS"), or nullptr for a code outside the table.
constexpr const char* WpsStatusName(int code) {
    // The returned pointers refer to string literals, so callers neither free them nor worry about
    // their lifetime. Only exact values match: 0x120 gives "RCL_WPS_EAP_M2" but 0x121 gives
    // nullptr, which a caller must check before printing. A new constant needs its own case here,
    // or it stays nameless.
    switch (code) {
        case RCL_WPS_HW_PBC_ON:
            return "RCL_WPS_HW_PBC_ON";
        case RCL_WPS_HW_PBC_CANCELLED:
            return "RCL_WPS_HW_PBC_CANCELLED";
        case RCL_WPS_STARTING:
            return "RCL_WPS_STARTING";
        case RCL_WPS_SCANNING:
            return "RCL_WPS_SCANNING";
        case RCL_WPS_SCANNED:
            return "RCL_WPS_SCANNED";
        case RCL_WPS_ASSOCIATING:
            return "RCL_WPS_ASSOCIATING";
        case RCL_WPS_ASSOCIATED:
            return "RCL_WPS_ASSOCIATED";
        case RCL_WPS_START_PROTOCOL:
            return "RCL_WPS_START_PROTOCOL";
        case RCL_WPS_EAP_M1:
            return "RCL_WPS_EAP_M1";
        case RCL_WPS_EAP_M2:
            return "RCL_WPS_EAP_M2";
        case RCL_WPS_EAP_M3:
            return "RCL_WPS_EAP_M3";
        case RCL_WPS_EAP_M4:
            return "RCL_WPS_EAP_M4";
        case RCL_WPS_EAP_M5:
            return "RCL_WPS_EAP_M5";
        case RCL_WPS_EAP_M6:
            return "RCL_WPS_EAP_M6";
        case RCL_WPS_EAP_M7:
            return "RCL_WPS_EAP_M7";
        case RCL_WPS_EAP_M8:
            return "RCL_WPS_EAP_M8";
        case RCL_WPS_CARD_RESTARTING:
            return "RCL_WPS_CARD_RESTARTING";
        case RCL_WPS_CARD_RESTARTED:
            return "RCL_WPS_CARD_RESTARTED";
        case RCL_WPS_SUCCESS:
            return "RCL_WPS_SUCCESS";
        case RCL_WPS_FAILURE:
            return "RCL_WPS_FAILURE";
        case RCL_WPS_CANCELLED:
            return "RCL_WPS_CANCELLED";
        case RCL_WPS_TIMEOUT:
            return "RCL_WPS_TIMEOUT";
        case RCL_WPS_NO_AP_FOUND:
            return "RCL_WPS_NO_AP_FOUND";
        case RCL_WPS_MANY_APS_IN_PB_MODE:
            return "RCL_WPS_MANY_APS_IN_PB_MODE";
        default:
            return nullptr;
    }
}

// True for the codes that end one WPS exchange.
constexpr bool IsWpsFinalStatus(int code) {
    // This is an open-ended range test: 0x8003 is final and 0x1010 is not, but an unlisted value
    // such as 0x8006 also counts as final although WpsStatusName has no name for it.
    return code >= RCL_WPS_SUCCESS;
}
