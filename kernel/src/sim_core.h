// What the parts of the simulator share: the world and its mutex, the task queue whose thread
// delivers every notification, and the registered receivers.
//
// Locking rule: the world mutex is never held while a receiver runs, because receivers call back
// into the kernel (GetLinkInfo, SiteSurvey...) from inside their notifications. Emit therefore
// only queues; tasks take the mutex themselves and never deliver directly.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "event_queue.h"
#include "notification.h"
#include "notification_fanout.h"
#include "world.h"

namespace radiocore {

class SimCore {
public:
    explicit SimCore(const Scenario& scenario) : world(scenario) {}
    ~SimCore() { queue.Stop(); }

    std::mutex mutex;  // guards world
    World world;
    NotificationFanout receivers;
    EventQueue queue;  // declared last: its thread stops before the rest goes away

    // Queues `n` for delivery to every receiver on the queue thread, after everything emitted
    // before it. Safe with the world mutex held: delivery happens later, without it.
    void Emit(Notification n) {
        queue.Post(0, [this, n] { receivers.Deliver([&](INotificationReceiver& r) { Dispatch(r, n); }); });
    }
    void Emit(Note note, int arg = 0) { Emit(Notification{note, arg}); }

    // Runs `task` on the queue thread after `delayMs` of clock time.
    void After(std::uint64_t delayMs, std::function<void()> task) { queue.Post(delayMs, std::move(task)); }
};

}  // namespace radiocore
