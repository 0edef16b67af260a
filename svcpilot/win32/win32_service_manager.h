/*
 * Declares the Win32 side of the interfaces that ServiceCommands is written against. Neither class
 * has data members: handles travel through the parameters, and whoever opens one must hand it to
 * Close. The program creates one object of each and passes both to the commands by reference.
 */
#pragma once
// ServiceManager and TickClock on the Windows Service Control Manager.

#include "svcpilot/service_manager.h"

namespace svcpilot {

class Win32ServiceManager final : public ServiceManager {
public:
    std::uint32_t OpenManager(Handle& manager) override;
    std::uint32_t OpenNamedService(Handle manager, const std::wstring& name, std::uint32_t access,
                                   Handle& service) override;
    std::uint32_t QueryStatus(Handle service, ServiceStatus& status) override;
    std::uint32_t RequestStart(Handle service) override;
    std::uint32_t RequestStop(Handle service, ServiceStatus& status) override;
    std::uint32_t ActiveDependents(Handle service, std::vector<std::wstring>& names) override;
    void Close(Handle handle) override;
};

class Win32TickClock final : public TickClock {
public:
    std::uint32_t TickCount() override;
    void SleepFor(std::uint32_t milliseconds) override;
};

}  // namespace svcpilot
