// The limit of a wait that sleeps in the kernel (a futex, ppoll) rather than through the clock's
// own WaitFor: the time left on the current clock, turned into the real-time timeout of each sleep.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>

#include "platform/sys/clock.h"
#include "platform/sys/win_types.h"

namespace plat {

// At least a nanosecond, so that a deadline close by still sleeps instead of spinning.
inline timespec ToTimespec(std::chrono::nanoseconds real) {
    const long long ns = real.count() > 0 ? real.count() : 1;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return ts;
}

class WaitDeadline {
public:
    // `timeoutMs` of the current clock from now; INFINITE: without limit.
    explicit WaitDeadline(DWORD timeoutMs)
        : m_clock(CurrentClock()),
          m_limited(timeoutMs != INFINITE),
          m_deadline(m_limited ? m_clock.NowMs() + timeoutMs : 0) {}

    // False once the limit has passed; else `timeout` is what the next sleep may last (null:
    // without limit). A manual clock answers short slices: callers loop and ask again.
    bool Next(const timespec*& timeout) {
        timeout = nullptr;
        if (!m_limited)
            return true;
        const std::uint64_t now = m_clock.NowMs();
        if (now >= m_deadline)
            return false;
        m_slice = ToTimespec(m_clock.ToRealTime(m_deadline - now));
        timeout = &m_slice;
        return true;
    }

private:
    Clock& m_clock;
    bool m_limited;
    std::uint64_t m_deadline;
    timespec m_slice{};
};

}  // namespace plat
