/*
 * Keeps a list of receivers and passes one call to each of them without holding the lock while a
 * receiver runs. Deliver works from a copy of the list and records each running call in
 * m_inFlight; Remove reads those records to wait until other threads have left the receiver. One
 * mutex guards both lists, and m_doneCv signals the end of each call.
 */
#include "notification_fanout.h"

#include <algorithm>

namespace radiocore {

// Takes no lock itself, so the caller must hold m_mutex.
bool NotificationFanout::IsRegistered(INotificationReceiver* receiver) const {
    return std::find(m_receivers.begin(), m_receivers.end(), receiver) != m_receivers.end();
}

// Needs m_mutex held too. Records of the calling thread don't count, or a receiver removing itself
// would wait for its own return.
bool NotificationFanout::IsBusyElsewhere(INotificationReceiver* receiver) const {
    const auto self = std::this_thread::get_id();
    return std::any_of(m_inFlight.begin(), m_inFlight.end(),
                       [&](const InFlight& f) { return f.receiver == receiver && f.thread != self; });
}

bool NotificationFanout::Add(INotificationReceiver* receiver) {
    if (receiver == nullptr)
        return false;
    std::lock_guard lock(m_mutex);
    if (IsRegistered(receiver))
        return false;
    m_receivers.push_back(receiver);
    return true;
}

bool NotificationFanout::Remove(INotificationReceiver* receiver) {
    if (receiver == nullptr)
        return false;
    std::unique_lock lock(m_mutex);
    const auto it = std::find(m_receivers.begin(), m_receivers.end(), receiver);
    if (it == m_receivers.end())
        return false;
    // Erased before the wait, so a delivery that has not reached this receiver yet skips it. The
    // wait then releases the mutex, which the running delivery needs to take its record out.
    m_receivers.erase(it);
    // Not a timed wait: it ends when the delivery on the other thread returns from the receiver.
    // A receiver removing itself from inside its own notification does not wait for itself.
    m_doneCv.wait(lock, [&] { return !IsBusyElsewhere(receiver); });
    return true;
}

std::size_t NotificationFanout::Count() const {
    std::lock_guard lock(m_mutex);
    return m_receivers.size();
}

void NotificationFanout::Deliver(const std::function<void(INotificationReceiver&)>& call) {
    std::vector<INotificationReceiver*> snapshot;
    {
        std::lock_guard lock(m_mutex);
        // A copy, because receivers may add or remove entries while the loop runs.
        snapshot = m_receivers;
    }
    const auto self = std::this_thread::get_id();
    for (INotificationReceiver* receiver : snapshot) {
        {
            std::lock_guard lock(m_mutex);
            if (!IsRegistered(receiver))
                continue;  // removed while earlier receivers ran
            // Recorded under the same lock as the check above; with a gap between them, Remove
            // could return just before the call starts.
            m_inFlight.push_back(InFlight{receiver, self});
        }
        call(*receiver);
        {
            std::lock_guard lock(m_mutex);
            const auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(), [&](const InFlight& f) {
                return f.receiver == receiver && f.thread == self;
            });
            // If a receiver starts a nested delivery to itself, two equal records exist; erasing
            // either one leaves the right number.
            m_inFlight.erase(it);
        }
        m_doneCv.notify_all();
    }
}

}  // namespace radiocore
