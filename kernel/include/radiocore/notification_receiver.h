// What the wireless service library reports, implemented by its callers. Notifications arrive on
// the library's own threads; a receiver only records, sets flags and posts to its own window.
// The operations are in the library's slot order; the object is never deleted through this type.
#pragma once

class INotificationReceiver {
public:
    virtual void OnWKDeviceLoaded() = 0;               // 0: the adapter is present and ready
    virtual void OnWKDeviceUnloaded() = 0;             // 1: the adapter has gone
    virtual void OnWKConsoleConnect() = 0;             // 2
    virtual void OnWKConsoleDisconnect() = 0;          // 3
    virtual void OnWKEvent4(int value) = 0;            // 4
    virtual void OnWKRadioChanged(int radio) = 0;      // 5: low byte nonzero = radio on
    virtual void OnWKSiteSurveying() = 0;              // 6: a scan has started
    virtual void OnWKSiteSurveyed() = 0;               // 7: scan results are ready
    virtual void OnWKDisconnected() = 0;               // 8
    virtual void OnWKAssociated() = 0;                 // 9
    virtual void OnWKIPChanged() = 0;                  // 10
    virtual void OnWKGatewayReplied(int value) = 0;    // 11
    virtual void OnWKInternetReplied(int pingOk) = 0;  // 12: low byte 1 = the Internet answered
    virtual void OnWKRFInfoChanged(int value) = 0;     // 13: signal, rate or channel changed
    virtual void OnWKSiteNotInRange() = 0;             // 14
    virtual void OnWKConnectionFail() = 0;             // 15
    virtual void OnWKConnectionLost() = 0;             // 16
    virtual void OnWKWPSStatus(int status) = 0;        // 17: RCL_WPS_... code
    virtual void OnWKWifiStatus(int status) = 0;       // 18: 2 or 3 = the key was refused

protected:
    INotificationReceiver() = default;
    INotificationReceiver(const INotificationReceiver&) = default;
    INotificationReceiver& operator=(const INotificationReceiver&) = default;
    ~INotificationReceiver() = default;
};

// OnWKWifiStatus values the library sends.
inline constexpr int RCL_WIFI_STATUS_KEY_REFUSED = 2;      // a WPA key was refused
inline constexpr int RCL_WIFI_STATUS_WEP_KEY_REFUSED = 3;  // a WEP key was refused
