#include "svcpilot/linux/unit_status.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <utility>

namespace svcpilot {
namespace {

std::uint32_t ExitCodeFromResult(std::string_view result) {
  if (result.empty() || result == "success") return error::kSuccess;
  if (result == "exit-code") return error::kServiceSpecificError;
  if (result == "timeout") return error::kServiceRequestTimeout;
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
  if (state == "activating") return Pending(kServiceStartPending, unit.microsecondsSinceChange);
  if (state == "deactivating" || state == "maintenance") return Pending(kServiceStopPending, unit.microsecondsSinceChange);
  if (state == "active" || state == "reloading" || state == "refreshing") {
    // A queued stop job means the stop has been asked for and not yet begun.
    if (unit.jobType == "stop") return Pending(kServiceStopPending, unit.microsecondsSinceChange);
    return ServiceStatus{kServiceRunning, error::kSuccess, 0, 0};
  }
  // "inactive", "failed" and any state this tool does not know.
  if (unit.jobType == "start" || unit.jobType == "restart" || unit.jobType == "verify-active") {
    return Pending(kServiceStartPending, unit.microsecondsSinceChange);
  }
  return ServiceStatus{kServiceStopped, ExitCodeFromResult(unit.result), 0, 0};
}

std::string UnitNameFor(std::string_view serviceName) {
  static constexpr std::array<std::string_view, 11> kSuffixes = {
      ".service", ".socket", ".target", ".timer", ".mount", ".automount", ".swap", ".path", ".slice", ".scope",
      ".device"};
  for (std::string_view suffix : kSuffixes) {
    if (serviceName.size() > suffix.size() && serviceName.ends_with(suffix)) return std::string(serviceName);
  }
  return std::string(serviceName) + ".service";
}

std::uint32_t ErrorFromBus(std::string_view errorName, int negativeErrno) {
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 10> kNames = {{
      {"org.freedesktop.systemd1.NoSuchUnit", error::kServiceDoesNotExist},
      {"org.freedesktop.systemd1.LoadFailed", error::kServiceDoesNotExist},
      {"org.freedesktop.systemd1.UnitMasked", error::kServiceDisabled},
      {"org.freedesktop.systemd1.OnlyByDependency", error::kServiceCannotAcceptControl},
      {"org.freedesktop.DBus.Error.AccessDenied", error::kAccessDenied},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", error::kAccessDenied},
      {"org.freedesktop.DBus.Error.InvalidArgs", error::kInvalidName},
      {"org.freedesktop.DBus.Error.ServiceUnknown", error::kServerUnavailable},
      {"org.freedesktop.DBus.Error.NoReply", error::kServiceRequestTimeout},
      {"org.freedesktop.DBus.Error.Timeout", error::kServiceRequestTimeout},
  }};
  for (const auto& [name, code] : kNames) {
    if (errorName == name) return code;
  }
  switch (-negativeErrno) {
    case EACCES:
    case EPERM:
      return error::kAccessDenied;
    case ENOMEM:
      return error::kNotEnoughMemory;
    case ETIMEDOUT:
      return error::kServiceRequestTimeout;
    case ENOENT:
    case ECONNREFUSED:
    case ENXIO:
    case EHOSTUNREACH:
    case ECONNRESET:
    case ENOTCONN:
      return error::kServerUnavailable;
    default:
      return error::kGenFailure;
  }
}

}  // namespace svcpilot
