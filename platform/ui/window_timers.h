// Timers by id for one window, on the layer's clock.
//
// Each timer keeps a deadline in the current clock's time and a Qt timer that wakes up after the
// real-time length of what is left (Clock::ToRealTime). A wake-up before the deadline just waits
// again, so a manual clock drives the timers: advance it past the deadline and the timer fires on
// the next wake-up. Firing never catches up missed periods, as WM_TIMER does not.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "platform/ui/ui_types.h"

class QTimer;

namespace plat {

class WindowTimers {
public:
    using FireFn = std::function<void(UINT_PTR id)>;
    explicit WindowTimers(FireFn fire);
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Starts or restarts timer `id` with `periodMs` (0 counts as 1 ms).
    void Set(UINT_PTR id, UINT periodMs);
    bool Kill(UINT_PTR id);
    bool Has(UINT_PTR id) const { return m_timers.count(id) != 0; }
    void KillAll();

private:
    struct Timer;
    void Arm(Timer& t);
    void Wake(UINT_PTR id, unsigned generation);
    void FireDone();

    FireFn m_fire;
    std::map<UINT_PTR, std::unique_ptr<Timer>> m_timers;
    unsigned m_generation = 0;
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<bool> m_alive;
    bool m_inWake = false;
};

}  // namespace plat
