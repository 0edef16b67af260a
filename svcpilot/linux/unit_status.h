#pragma once
// How systemd's view of a unit reads as a service status and its errors as system error codes.

#include <cstdint>
#include <string>
#include <string_view>

#include "svcpilot/service_manager.h"

namespace svcpilot {

// What is read of a unit: ActiveState, Result, the type of its queued job ("" when none) and the
// time since its last state change.
struct UnitSnapshot {
    std::string activeState;
    std::string result;
    std::string jobType;
    std::uint64_t microsecondsSinceChange = 0;
};

// systemd keeps no check points: while a unit is pending, the check point counts tenths of a second
// since the state changed, so the commands keep waiting while systemd works (its own timeouts end a
// pending state), and the wait hint is a fixed poll time.
constexpr std::uint32_t kPendingWaitHintMs = 2000;

ServiceStatus StatusFromUnit(const UnitSnapshot& unit);

// The unit a service name stands for: "name" is "name.service"; a name with a unit suffix is kept.
std::string UnitNameFor(std::string_view serviceName);

// A D-Bus error name (may be empty) and the negative errno of a failed call, as a system error code.
std::uint32_t ErrorFromBus(std::string_view errorName, int negativeErrno);

}  // namespace svcpilot
