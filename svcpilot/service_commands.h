#pragma once
// The start and stop commands, written once against ServiceManager.

#include <cstdint>
#include <string>

#include "svcpilot/service_manager.h"

namespace svcpilot {

class ServiceCommands {
public:
    ServiceCommands(ServiceManager& manager, TickClock& clock, Console& console);

    void StartNamedService(const std::wstring& name);
    void StopNamedService(const std::wstring& name);

    // Poll interval while a service is pending before any stop request of ours: a tenth of the
    // wait hint, kept within 1 to 10 seconds.
    static std::uint32_t WaitStep(std::uint32_t waitHint);

    static constexpr std::uint32_t kStopLimitMs = 30000;

private:
    // Stops the active dependents of `service` one after the other; false at the first failure.
    bool StopActiveDependents(Handle manager, Handle service);
    // Opens the manager and the service and reads its status; false after printing the first failure.
    bool OpenAndQuery(const std::wstring& name, std::uint32_t access, Handle& scm, Handle& service,
                      ServiceStatus& status);
    // Reads the status; false after printing the failure.
    bool Query(Handle service, ServiceStatus& status);
    void PrintNumber(const char* format, std::uint32_t value);
    std::uint32_t ElapsedSince(std::uint32_t tick);

    ServiceManager& manager_;
    TickClock& clock_;
    Console& console_;
};

}  // namespace svcpilot
