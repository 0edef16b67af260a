// A receiver for tests: records every notification in order, thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "notification.h"

namespace radiocore::test {

// Turns receiver callbacks into a list of notifications that a test can read back later. The OnWK
// overrides all go through the virtual Add, which appends the note and its argument under a mutex,
// so callbacks may arrive on another thread while the test reads. Take and TakeWps drain that same
// list, so whichever runs first leaves nothing for the other.
class RecordingReceiver : public INotificationReceiver {
public:
    virtual ~RecordingReceiver() = default;
    void OnWKDeviceLoaded() override { Add(Note::DeviceLoaded); }
    void OnWKDeviceUnloaded() override { Add(Note::DeviceUnloaded); }
    void OnWKConsoleConnect() override { Add(Note::ConsoleConnect); }
    void OnWKConsoleDisconnect() override { Add(Note::ConsoleDisconnect); }
    void OnWKEvent4(int v) override { Add(Note::Event4, v); }
    void OnWKRadioChanged(int v) override { Add(Note::RadioChanged, v); }
    void OnWKSiteSurveying() override { Add(Note::SiteSurveying); }
    void OnWKSiteSurveyed() override { Add(Note::SiteSurveyed); }
    void OnWKDisconnected() override { Add(Note::Disconnected); }
    void OnWKAssociated() override { Add(Note::Associated); }
    void OnWKIPChanged() override { Add(Note::IPChanged); }
    void OnWKGatewayReplied(int v) override { Add(Note::GatewayReplied, v); }
    void OnWKInternetReplied(int v) override { Add(Note::InternetReplied, v); }
    void OnWKRFInfoChanged(int v) override { Add(Note::RFInfoChanged, v); }
    void OnWKSiteNotInRange() override { Add(Note::SiteNotInRange); }
    void OnWKConnectionFail() override { Add(Note::ConnectionFail); }
    void OnWKConnectionLost() override { Add(Note::ConnectionLost); }
    void OnWKWPSStatus(int v) override { Add(Note::WPSStatus, v); }
    void OnWKWifiStatus(int v) override { Add(Note::WifiStatus, v); }

    // "OnWKAssociated", "OnWKInternetReplied(1)" ... in order, and forgets them.
    std::vector<std::string> Take() {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> out;
        for (const Notification& n : m_seen) {
            // These seven notes are the ones whose callbacks take a value. A new note with an
            // argument must be listed here too, or Take prints it without its number.
            const bool withArg = n.note == Note::Event4 || n.note == Note::RadioChanged ||
                                 n.note == Note::GatewayReplied || n.note == Note::InternetReplied ||
                                 n.note == Note::RFInfoChanged || n.note == Note::WPSStatus ||
                                 n.note == Note::WifiStatus;
            out.push_back(std::string(NoteName(n.note)) + (withArg ? "(" + std::to_string(n.arg) + ")" : ""));
        }
        m_seen.clear();
        return out;
    }
    // Only the WPS status codes, in order, and forgets everything.
    std::vector<int> TakeWps() {
        std::lock_guard lock(m_mutex);
        std::vector<int> out;
        for (const Notification& n : m_seen)
            if (n.note == Note::WPSStatus)
                out.push_back(n.arg);
        m_seen.clear();
        return out;
    }

protected:
    // Subclasses hook in here. The lock is released on return, so an override that calls this
    // first can then run code that uses the receiver again. The overrides above get the default
    // argument 0 from this declaration, even when a subclass declares Add without one.
    virtual void Add(Note note, int arg = 0) {
        std::lock_guard lock(m_mutex);
        m_seen.push_back(Notification{note, arg});
    }

private:
    // Guards m_seen. It is not recursive, so Add, Take and TakeWps must not call one another while
    // holding it.
    std::mutex m_mutex;
    std::vector<Notification> m_seen;
};

}  // namespace radiocore::test
