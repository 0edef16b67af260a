#pragma once
// The service-manager operations the commands use. One implementation talks to the Windows
// Service Control Manager, one to systemd, and the unit tests play a script.

#include <cstdint>
#include <string>
#include <vector>

namespace svcpilot {

// States, rights and error codes keep the Service Control Manager's numbers: the commands print
// them and compare them with what the system reports.
enum ServiceState : std::uint32_t {
    kServiceStopped = 1,
    kServiceStartPending = 2,
    kServiceStopPending = 3,
    kServiceRunning = 4,
    kServiceContinuePending = 5,
    kServicePausePending = 6,
    kServicePaused = 7,
};

namespace access {
constexpr std::uint32_t kManagerAll = 0xF003F;         // the manager, for every command
constexpr std::uint32_t kServiceAll = 0xF01FF;         // the service, for start
constexpr std::uint32_t kServiceStopQueryEnum = 0x2C;  // the service, for stop
constexpr std::uint32_t kDependentStopQuery = 0x24;    // each dependent, for stop
}  // namespace access

namespace error {
constexpr std::uint32_t kSuccess = 0;
constexpr std::uint32_t kGenFailure = 31;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kNotEnoughMemory = 8;
constexpr std::uint32_t kInvalidName = 123;
constexpr std::uint32_t kMoreData = 234;
constexpr std::uint32_t kDependentServicesRunning = 1051;
constexpr std::uint32_t kServiceRequestTimeout = 1053;
constexpr std::uint32_t kServiceAlreadyRunning = 1056;
constexpr std::uint32_t kServiceDisabled = 1058;
constexpr std::uint32_t kServiceDoesNotExist = 1060;
constexpr std::uint32_t kServiceCannotAcceptControl = 1061;
constexpr std::uint32_t kServiceNotActive = 1062;
constexpr std::uint32_t kServiceSpecificError = 1066;
constexpr std::uint32_t kProcessAborted = 1067;
constexpr std::uint32_t kServerUnavailable = 1722;
}  // namespace error

// The four fields of the status record that the commands read.
struct ServiceStatus {
    std::uint32_t currentState = 0;
    std::uint32_t win32ExitCode = 0;
    std::uint32_t checkPoint = 0;
    std::uint32_t waitHint = 0;
};

// An open manager or service; 0 is no handle.
using Handle = std::uintptr_t;

class ServiceManager {
public:
    virtual ~ServiceManager() = default;

    // Every operation returns 0 on success or the system error code of its failure.
    virtual std::uint32_t OpenManager(Handle& manager) = 0;
    virtual std::uint32_t OpenNamedService(Handle manager, const std::wstring& name, std::uint32_t access,
                                           Handle& service) = 0;
    virtual std::uint32_t QueryStatus(Handle service, ServiceStatus& status) = 0;
    virtual std::uint32_t RequestStart(Handle service) = 0;
    // Sends the stop control; the status the manager answers with goes into `status`.
    virtual std::uint32_t RequestStop(Handle service, ServiceStatus& status) = 0;
    // Service names of the active services that depend on this one, in the order the system lists them.
    virtual std::uint32_t ActiveDependents(Handle service, std::vector<std::wstring>& names) = 0;
    virtual void Close(Handle handle) = 0;
};

// Millisecond tick counter and sleep; unsigned so that differences survive the wrap-around.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual std::uint32_t TickCount() = 0;
    virtual void SleepFor(std::uint32_t milliseconds) = 0;
};

// Where the progress lines go.
class Console {
public:
    virtual ~Console() = default;
    virtual void Print(const std::string& text) = 0;
};

}  // namespace svcpilot
