/*
 * Supplies a millisecond counter and a sleep, both unaffected by changes to the wall clock.
 */
#include "svcpilot/linux/monotonic_tick_clock.h"

#include <chrono>
#include <thread>

namespace svcpilot {

std::uint32_t MonotonicTickClock::TickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Unsigned differences survive the wrap: from 4294967290 to 5 is 11 ms.
    return static_cast<std::uint32_t>(ms.count());
}

void MonotonicTickClock::SleepFor(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace svcpilot
