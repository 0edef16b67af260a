/*
 * Turns a queued notification value back into a call on a receiver, and into text for people to
 * read. Dispatch and NoteName are two parallel switches over the same Note enumeration, so a new
 * enumerator needs a case in both. Neither function keeps state or takes a lock; the receiver runs
 * on the thread that calls Dispatch, and Dispatch returns after the receiver does.
 */
#include "notification.h"

namespace radiocore {

// The argument is handed on only in the cases whose operation takes one, such as RadioChanged or
// WifiStatus; in the others n.arg is ignored. For example, {Note::RadioChanged, 1} becomes
// OnWKRadioChanged(1), while {Note::Associated, 1} becomes a plain OnWKAssociated(). There is no
// default case, so a value outside the enumeration calls nothing.
void Dispatch(INotificationReceiver& r, const Notification& n) {
    switch (n.note) {
        case Note::DeviceLoaded:
            r.OnWKDeviceLoaded();
            break;
        case Note::DeviceUnloaded:
            r.OnWKDeviceUnloaded();
            break;
        case Note::ConsoleConnect:
            r.OnWKConsoleConnect();
            break;
        case Note::ConsoleDisconnect:
            r.OnWKConsoleDisconnect();
            break;
        case Note::Event4:
            r.OnWKEvent4(n.arg);
            break;
        case Note::RadioChanged:
            r.OnWKRadioChanged(n.arg);
            break;
        case Note::SiteSurveying:
            r.OnWKSiteSurveying();
            break;
        case Note::SiteSurveyed:
            r.OnWKSiteSurveyed();
            break;
        case Note::Disconnected:
            r.OnWKDisconnected();
            break;
        case Note::Associated:
            r.OnWKAssociated();
            break;
        case Note::IPChanged:
            r.OnWKIPChanged();
            break;
        case Note::GatewayReplied:
            r.OnWKGatewayReplied(n.arg);
            break;
        case Note::InternetReplied:
            r.OnWKInternetReplied(n.arg);
            break;
        case Note::RFInfoChanged:
            r.OnWKRFInfoChanged(n.arg);
            break;
        case Note::SiteNotInRange:
            r.OnWKSiteNotInRange();
            break;
        case Note::ConnectionFail:
            r.OnWKConnectionFail();
            break;
        case Note::ConnectionLost:
            r.OnWKConnectionLost();
            break;
        case Note::WPSStatus:
            r.OnWKWPSStatus(n.arg);
            break;
        case Note::WifiStatus:
            r.OnWKWifiStatus(n.arg);
            break;
    }
}

// The names match the receiver's operations letter for letter, so a log line can be searched for
// in the code. Each result is a string literal: it is valid for the whole run and must not be
// freed.
const char* NoteName(Note note) {
    switch (note) {
        case Note::DeviceLoaded:
            return "OnWKDeviceLoaded";
        case Note::DeviceUnloaded:
            return "OnWKDeviceUnloaded";
        case Note::ConsoleConnect:
            return "OnWKConsoleConnect";
        case Note::ConsoleDisconnect:
            return "OnWKConsoleDisconnect";
        case Note::Event4:
            return "OnWKEvent4";
        case Note::RadioChanged:
            return "OnWKRadioChanged";
        case Note::SiteSurveying:
            return "OnWKSiteSurveying";
        case Note::SiteSurveyed:
            return "OnWKSiteSurveyed";
        case Note::Disconnected:
            return "OnWKDisconnected";
        case Note::Associated:
            return "OnWKAssociated";
        case Note::IPChanged:
            return "OnWKIPChanged";
        case Note::GatewayReplied:
            return "OnWKGatewayReplied";
        case Note::InternetReplied:
            return "OnWKInternetReplied";
        case Note::RFInfoChanged:
            return "OnWKRFInfoChanged";
        case Note::SiteNotInRange:
            return "OnWKSiteNotInRange";
        case Note::ConnectionFail:
            return "OnWKConnectionFail";
        case Note::ConnectionLost:
            return "OnWKConnectionLost";
        case Note::WPSStatus:
            return "OnWKWPSStatus";
        case Note::WifiStatus:
            return "OnWKWifiStatus";
    }
    // Reached only by a value outside the enumeration, for instance one cast from an integer;
    // callers therefore get printable text and not a null pointer.
    return "?";
}

}  // namespace radiocore
