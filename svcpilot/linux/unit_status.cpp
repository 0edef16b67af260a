#include "svcpilot/linux/unit_status.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/sys/systemd_bus.h"

namespace svcpilot {
namespace {

std::uint32_t ExitCodeFromResult(std::string_view result) {
    if (result.empty() || result == "success")
        return error::kSuccess;
    if (result == "exit-code")
        return error::kServiceSpecificError;
    if (result == "timeout")
        return error::kServiceRequestTimeout;
    return error::kProcessAborted;  // signal, core-dump, watchdog, resources, ...
}

ServiceStatus Pending(std::uint32_t state, std::uint64_t microsecondsSinceChange) {
    const std::uint64_t tenths = microsecondsSinceChange / 100000 + 1;
    const auto checkPoint = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(tenths, std::numeric_limits<std::uint32_t>::max()));
    return ServiceStatus{state, error::kSuccess, checkPoint, kPendingWaitHintMs};
}

}  // namespace

ServiceStatus StatusFromUnit(const UnitSnapshot& unit) {
    const std::string_view state = unit.activeState;
    if (state == "activating")
        return Pending(kServiceStartPending, unit.microsecondsSinceChange);
    if (state == "deactivating" || state == "maintenance")
        return Pending(kServiceStopPending, unit.microsecondsSinceChange);
    if (state == "active" || state == "reloading" || state == "refreshing") {
        // A queued stop job means the stop has been asked for and not yet begun.
        if (unit.jobType == "stop")
            return Pending(kServiceStopPending, unit.microsecondsSinceChange);
        return ServiceStatus{kServiceRunning, error::kSuccess, 0, 0};
    }
    // "inactive", "failed" and any state this tool does not know.
    if (unit.jobType == "start" || unit.jobType == "restart" || unit.jobType == "verify-active") {
        return Pending(kServiceStartPending, unit.microsecondsSinceChange);
    }
    return ServiceStatus{kServiceStopped, ExitCodeFromResult(unit.result), 0, 0};
}

std::string UnitNameFor(std::string_view serviceName) {
    if (plat::systemd::HasUnitSuffix(serviceName))
        return std::string(serviceName);
    return std::string(serviceName) + std::string(plat::systemd::kServiceSuffix);
}

std::uint32_t ErrorFromBus(std::string_view errorName, int negativeErrno) {
    // Beyond what the platform's service manager reads the same way: the commands tell a refused
    // control, a bad name, a time-out and a lost connection apart, whatever the error's name.
    static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
        {"org.freedesktop.systemd1.OnlyByDependency", error::kServiceCannotAcceptControl},
        {"org.freedesktop.DBus.Error.InvalidArgs", error::kInvalidName},
        {"org.freedesktop.DBus.Error.NoReply", error::kServiceRequestTimeout},
        {"org.freedesktop.DBus.Error.Timeout", error::kServiceRequestTimeout},
    };
    static constexpr std::pair<int, std::uint32_t> kErrnos[] = {
        {ENOMEM, error::kNotEnoughMemory},       {ETIMEDOUT, error::kServiceRequestTimeout},
        {ENXIO, error::kServerUnavailable},      {EHOSTUNREACH, error::kServerUnavailable},
        {ECONNRESET, error::kServerUnavailable}, {ENOTCONN, error::kServerUnavailable},
    };
    static constexpr plat::systemd::BusErrorTable kTable{kNames, kErrnos, false};
    return plat::systemd::ErrorFromBus(errorName, negativeErrno, kTable);
}

}  // namespace svcpilot
