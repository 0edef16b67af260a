/*
 * Runs the start and stop commands as polling loops over the service manager, clock and console
 * handed in by reference. Each command opens the manager, then the service, reads a status, and
 * from there decides by the latest status it has read. Once the service is ready for it, the
 * command sends its request, then sleeps and queries until the state settles or time runs out. The
 * two measure patience differently: start counts from the last rise of the check point, stop
 * counts from one tick taken as the command begins.
 */
#include "svcpilot/service_commands.h"

#include <algorithm>
#include <vector>

namespace svcpilot {
namespace {

// One open handle, closed whichever way the command ends. A command declares the manager's
// before the service's, so the service is closed first.
class ScopedHandle {
public:
    explicit ScopedHandle(ServiceManager& manager) : manager_(manager) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle() {
        // A handle that was not opened stays 0 and is not passed to Close.
        if (handle != 0)
            manager_.Close(handle);
    }
    Handle handle = 0;

private:
    ServiceManager& manager_;
};

}  // namespace

ServiceCommands::ServiceCommands(ServiceManager& manager, TickClock& clock, Console& console)
    : manager_(manager), clock_(clock), console_(console) {}

std::uint32_t ServiceCommands::WaitStep(std::uint32_t waitHint) {
    // A hint of 2000 gives 200, raised to 1000; 25000 gives 2500; 200000 gives 20000, cut to
    // 10000. A hint of 0 still sleeps one second, so a pending loop cannot spin.
    return std::clamp<std::uint32_t>(waitHint / 10, 1000, 10000);
}

std::uint32_t ServiceCommands::ElapsedSince(std::uint32_t tick) {
    // The subtraction is modulo 2^32, so it holds across a counter wrap: from 0xFFFFFF00 to 0x100
    // it gives 0x200, which is 512 ms.
    return clock_.TickCount() - tick;
}

// Fills the one "%d" of a message; the 32-bit value shows as signed, as the C runtime's "%d" prints it.
void ServiceCommands::PrintNumber(const char* format, std::uint32_t value) {
    std::string line = format;
    // The format must contain "%d": without it find returns npos and replace throws
    // std::out_of_range. As an example of the sign, 0x80070005 prints as -2147024891.
    line.replace(line.find("%d"), 2, std::to_string(static_cast<std::int32_t>(value)));
    console_.Print(line);
}

bool ServiceCommands::Query(Handle service, ServiceStatus& status) {
    if (std::uint32_t err = manager_.QueryStatus(service, status); err != 0) {
        PrintNumber("QueryServiceStatusEx failed (%d)\n", err);
        return false;
    }
    return true;
}

bool ServiceCommands::OpenAndQuery(const std::wstring& name, std::uint32_t access, Handle& scm,
                                   Handle& service, ServiceStatus& status) {
    if (std::uint32_t err = manager_.OpenManager(scm); err != 0) {
        // Reset so that the caller's ScopedHandle does not close a value left behind by the failed
        // open.
        scm = 0;
        PrintNumber("OpenSCManager failed (%d)\n", err);
        return false;
    }
    if (std::uint32_t err = manager_.OpenNamedService(scm, name, access, service); err != 0) {
        service = 0;
        PrintNumber("OpenService failed (%d)\n", err);
        return false;
    }
    // A failed query returns false with both handles open; the caller's scoped handles close them.
    return Query(service, status);
}

void ServiceCommands::StartNamedService(const std::wstring& name) {
    ScopedHandle scm(manager_);
    ScopedHandle service(manager_);
    ServiceStatus status;
    if (!OpenAndQuery(name, access::kServiceAll, scm.handle, service.handle, status))
        return;
    // Every state other than stopped and stop pending counts as running here, so a paused or
    // start-pending service gets this message too.
    if (status.currentState != kServiceStopped && status.currentState != kServiceStopPending) {
        console_.Print("Cannot start the service because it is already running\n");
        return;
    }

    // A service that is still stopping is given its wait hint for every step of progress.
    std::uint32_t startTick = clock_.TickCount();
    std::uint32_t oldCheckPoint = status.checkPoint;
    while (status.currentState == kServiceStopPending) {
        clock_.SleepFor(WaitStep(status.waitHint));
        if (!Query(service.handle, status))
            return;
        // A stopped service reports check point and wait hint 0: that is the end of the wait, not a time-out.
        if (status.currentState != kServiceStopPending)
            break;
        // A rising check point restarts the window. With a hint of 5000 the service is polled
        // every second, and the wait ends at the first poll that finds no rise and more than 5000
        // ms since the last one.
        if (status.checkPoint > oldCheckPoint) {
            startTick = clock_.TickCount();
            oldCheckPoint = status.checkPoint;
        } else if (ElapsedSince(startTick) > status.waitHint) {
            console_.Print("Timeout waiting for service to stop\n");
            return;
        }
    }

    if (std::uint32_t err = manager_.RequestStart(service.handle); err != 0) {
        PrintNumber("StartService failed (%d)\n", err);
        return;
    }
    console_.Print("Service start pending...\n");

    // RequestStart hands back no status, so the state after the request has to be read separately.
    if (!Query(service.handle, status))
        return;

    // The start gets its own window and check point baseline; those of the stop wait above must
    // not carry over.
    startTick = clock_.TickCount();
    oldCheckPoint = status.checkPoint;
    while (status.currentState == kServiceStartPending) {
        clock_.SleepFor(WaitStep(status.waitHint));
        ServiceStatus next;
        if (!Query(service.handle, next))
            break;  // the report below shows the last status that was read
        status = next;
        if (status.checkPoint > oldCheckPoint) {
            startTick = clock_.TickCount();
            oldCheckPoint = status.checkPoint;
        } else if (ElapsedSince(startTick) > status.waitHint) {
            // Leaves the loop rather than the method, so the report below still shows where the
            // start got stuck.
            break;
        }
    }

    if (status.currentState == kServiceRunning) {
        console_.Print("Service started successfully.\n");
    } else {
        console_.Print("Service not started. \n");
        PrintNumber("  Current State: %d\n", status.currentState);
        PrintNumber("  Exit Code: %d\n", status.win32ExitCode);
        PrintNumber("  Check Point: %d\n", status.checkPoint);
        PrintNumber("  Wait Hint: %d\n", status.waitHint);
    }
}

void ServiceCommands::StopNamedService(const std::wstring& name) {
    // Taken before anything is opened, so the limit covers the whole command, including the time
    // spent on dependents: 20 seconds there leave about 10 for the service itself.
    const std::uint32_t commandTick = clock_.TickCount();

    ScopedHandle scm(manager_);
    ScopedHandle service(manager_);
    ServiceStatus status;
    if (!OpenAndQuery(name, access::kServiceStopQueryEnum, scm.handle, service.handle, status))
        return;
    if (status.currentState == kServiceStopped) {
        console_.Print("Service is already stopped.\n");
        return;
    }

    // Somebody else is stopping it already: wait for that stop instead of sending another.
    while (status.currentState == kServiceStopPending) {
        console_.Print("Service stop pending...\n");
        clock_.SleepFor(WaitStep(status.waitHint));
        if (!Query(service.handle, status))
            return;
        if (status.currentState == kServiceStopped) {
            console_.Print("Service stopped successfully.\n");
            return;
        }
        // Tested after the query, so a stop seen by the last poll counts as success even past the
        // limit.
        if (ElapsedSince(commandTick) > kStopLimitMs) {
            console_.Print("Service stop timed out.\n");
            return;
        }
    }

    // The outcome is not reported: a dependent still running makes the stop request below fail.
    StopActiveDependents(scm.handle, service.handle);

    // The answer replaces the old status, so a service reported as stopped at once skips the loop
    // below without sleeping.
    if (std::uint32_t err = manager_.RequestStop(service.handle, status); err != 0) {
        PrintNumber("ControlService failed (%d)\n", err);
        return;
    }

    while (status.currentState != kServiceStopped) {
        // Sleeps the whole hint, not the tenth that WaitStep gives: a hint of 3000 polls every 3
        // seconds.
        clock_.SleepFor(status.waitHint);
        if (!Query(service.handle, status))
            return;
        if (status.currentState == kServiceStopped)
            break;
        if (ElapsedSince(commandTick) > kStopLimitMs) {
            console_.Print("Wait timed out\n");
            return;
        }
    }
    console_.Print("Service stopped successfully\n");
}

// Prints nothing and restarts nothing: after a failure, the dependents stopped so far stay
// stopped.
bool ServiceCommands::StopActiveDependents(Handle manager, Handle service) {
    // One tick for the whole list, so the dependents share a single limit instead of getting 30
    // seconds each.
    const std::uint32_t stepTick = clock_.TickCount();

    std::vector<std::wstring> dependents;
    if (manager_.ActiveDependents(service, dependents) != 0)
        return false;

    for (const std::wstring& dependentName : dependents) {
        // Scoped to one pass, so each dependent is closed before the next is opened.
        ScopedHandle dependent(manager_);
        if (manager_.OpenNamedService(manager, dependentName, access::kDependentStopQuery,
                                      dependent.handle) != 0) {
            dependent.handle = 0;
            return false;
        }
        ServiceStatus status;
        if (manager_.RequestStop(dependent.handle, status) != 0)
            return false;
        while (status.currentState != kServiceStopped) {
            clock_.SleepFor(status.waitHint);
            if (manager_.QueryStatus(dependent.handle, status) != 0)
                return false;
            if (status.currentState == kServiceStopped)
                break;
            if (ElapsedSince(stepTick) > kStopLimitMs)
                return false;
        }
    }
    return true;
}

}  // namespace svcpilot
