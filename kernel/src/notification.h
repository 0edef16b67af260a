// One notification as a value, so the simulator can queue it and deliver it later in order.
#pragma once

#include "radiocore/notification_receiver.h"

namespace radiocore {

enum class Note {
    DeviceLoaded,
    DeviceUnloaded,
    ConsoleConnect,
    ConsoleDisconnect,
    Event4,
    RadioChanged,
    SiteSurveying,
    SiteSurveyed,
    Disconnected,
    Associated,
    IPChanged,
    GatewayReplied,
    InternetReplied,
    RFInfoChanged,
    SiteNotInRange,
    ConnectionFail,
    ConnectionLost,
    WPSStatus,
    WifiStatus,
};

struct Notification {
    Note note;
    int arg = 0;
};

// Calls the receiver's operation for `n`.
void Dispatch(INotificationReceiver& receiver, const Notification& n);

// "OnWKAssociated", for logs and the monitor tool.
const char* NoteName(Note note);

}  // namespace radiocore
