#pragma once
// TickClock on CLOCK_MONOTONIC: milliseconds, wrapping at 2^32 like the Windows tick count.

#include "svcpilot/service_manager.h"

namespace svcpilot {

class MonotonicTickClock final : public TickClock {
public:
    std::uint32_t TickCount() override;
    void SleepFor(std::uint32_t milliseconds) override;
};

}  // namespace svcpilot
