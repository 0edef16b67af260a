// The registered receivers and the delivery of one notification to each of them.
//
// Rules that keep callers safe: a receiver can be added or removed at any time, also from inside a
// notification; one added during a delivery gets the next notification, one removed during a
// delivery gets nothing more. RemoveReceiver returns only when no other thread is still inside
// that receiver, so the caller may destroy it right after. Null and unknown receivers are ignored.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "radiocore/notification_receiver.h"

namespace radiocore {

class NotificationFanout {
public:
    // Returns false for null or an already registered receiver.
    bool Add(INotificationReceiver* receiver);
    // Returns false for null or an unknown receiver.
    bool Remove(INotificationReceiver* receiver);
    std::size_t Count() const;

    // Calls `call` once for every receiver registered now and still registered when its turn comes.
    void Deliver(const std::function<void(INotificationReceiver&)>& call);

private:
    struct InFlight {
        INotificationReceiver* receiver;
        std::thread::id thread;
    };

    bool IsBusyElsewhere(INotificationReceiver* receiver) const;
    bool IsRegistered(INotificationReceiver* receiver) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_doneCv;
    std::vector<INotificationReceiver*> m_receivers;
    std::vector<InFlight> m_inFlight;
};

}  // namespace radiocore
