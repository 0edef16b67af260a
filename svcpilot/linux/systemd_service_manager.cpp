/*
 * Carries out service-manager calls as systemd requests over one system bus connection.
 * OpenManager makes the connection, OpenNamedService files a unit's name and object path under a
 * number, and the other calls look that number up before they use the bus. Status is not cached:
 * each query reads the unit's properties into a snapshot, which StatusFromUnit turns into a
 * service status. Bus failures that are passed on become error codes through Code, with 0 for
 * success.
 */
#include "svcpilot/linux/systemd_service_manager.h"

#include <ctime>

#include "svcpilot/linux/unit_status.h"
#include "svcpilot/linux/wide_text.h"

namespace svcpilot {
namespace {

namespace systemd = plat::systemd;

std::uint32_t Code(const systemd::BusResult& result) {
    return ErrorFromBus(result.errorName, result.negativeErrno);
}

// Must read the same clock, in the same unit, as systemd's StateChangeTimestampMonotonic, because
// Snapshot subtracts one from the other. 2 s and 500000 ns give 2000500.
std::uint64_t MonotonicMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

std::uint32_t SystemdServiceManager::OpenManager(Handle& manager) {
    // The connection is built in a local and moved into bus_ only after the manager has answered,
    // so a failed attempt leaves the existing connection alone.
    systemd::SystemBus bus;
    if (const systemd::BusResult r = bus.Connect(); !r.ok())
        return Code(r);
    if (const systemd::BusResult r = bus.PingManager(); !r.ok())
        return Code(r);
    bus_ = std::move(bus);
    manager = kManagerHandle;
    return error::kSuccess;
}

// Needs a connection from OpenManager. The handle is written only on success, and each success
// adds an entry that stays until Close, even if the unit is already open under another handle.
std::uint32_t SystemdServiceManager::OpenNamedService(Handle manager, const std::wstring& name, std::uint32_t,
                                                      Handle& service) {
    // Rights are decided by the bus policy on each request, not when the unit is opened.
    if (manager != kManagerHandle || !bus_.IsConnected())
        return error::kInvalidName;
    Unit unit{UnitNameFor(Utf8FromWide(name)), {}};
    if (const systemd::BusResult r = bus_.LoadUnit(unit.name, unit.objectPath); !r.ok())
        return Code(r);

    std::string loadState;
    if (const systemd::BusResult r =
            bus_.GetString(unit.objectPath, systemd::kUnitInterface, "LoadState", loadState);
        !r.ok()) {
        return Code(r);
    }
    // systemd can load a unit that has no unit file without reporting an error, so a missing
    // service shows up only in this property.
    if (loadState == "not-found")
        return error::kServiceDoesNotExist;

    service = nextHandle_++;
    units_.emplace(service, std::move(unit));
    return error::kSuccess;
}

// The pointer stays valid while other entries are added or erased, as std::map guarantees.
// ActiveDependents relies on this: it keeps its unit while opening and closing others.
const SystemdServiceManager::Unit* SystemdServiceManager::Find(Handle service) const {
    auto it = units_.find(service);
    return it == units_.end() ? nullptr : &it->second;
}

std::uint32_t SystemdServiceManager::Snapshot(const Unit& unit, UnitSnapshot& snapshot) {
    const std::string& path = unit.objectPath;
    if (const systemd::BusResult r =
            bus_.GetString(path, systemd::kUnitInterface, "ActiveState", snapshot.activeState);
        !r.ok()) {
        return Code(r);
    }
    // Result lives on the type's own interface (Service, Socket, ...); units without one have none.
    std::string result;
    if (bus_.GetString(path, systemd::kServiceInterface, "Result", result).ok())
        snapshot.result = result;

    std::uint64_t changed = 0;
    if (const systemd::BusResult r =
            bus_.GetUint64(path, systemd::kUnitInterface, "StateChangeTimestampMonotonic", changed);
        !r.ok()) {
        return Code(r);
    }
    const std::uint64_t now = MonotonicMicroseconds();
    // Guards the unsigned subtraction. A change at 4700000 seen at 5000000 gives 300000, which
    // becomes check point 4 if the state is pending; the number grows with time, so a waiting
    // caller sees progress.
    snapshot.microsecondsSinceChange = now > changed ? now - changed : 0;

    std::uint32_t jobId = 0;
    std::string jobPath;
    if (const systemd::BusResult r = bus_.GetJob(path, jobId, jobPath); !r.ok())
        return Code(r);
    // Cleared first so that no type from earlier remains when there is no job, which an id of 0
    // means. The type matters because an inactive unit with a queued start counts as start
    // pending.
    snapshot.jobType.clear();
    if (jobId != 0) {
        // A job that ends between the two reads simply leaves no type.
        bus_.GetString(jobPath, systemd::kJobInterface, "JobType", snapshot.jobType);
    }
    return error::kSuccess;
}

std::uint32_t SystemdServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
    const Unit* unit = Find(service);
    if (unit == nullptr)
        return error::kInvalidName;
    UnitSnapshot snapshot;
    if (std::uint32_t code = Snapshot(*unit, snapshot); code != 0)
        return code;
    status = StatusFromUnit(snapshot);
    return error::kSuccess;
}

std::uint32_t SystemdServiceManager::RequestStart(Handle service) {
    const Unit* unit = Find(service);
    if (unit == nullptr)
        return error::kInvalidName;
    const systemd::BusResult r = bus_.StartUnit(unit->name);
    return r.ok() ? error::kSuccess : Code(r);
}

std::uint32_t SystemdServiceManager::RequestStop(Handle service, ServiceStatus& status) {
    const Unit* unit = Find(service);
    if (unit == nullptr)
        return error::kInvalidName;
    // The state is checked first so that stopping a stopped service reports kServiceNotActive. An
    // inactive unit with a queued start counts as start pending, so its stop request is still
    // sent.
    ServiceStatus before;
    if (std::uint32_t code = QueryStatus(service, before); code != 0)
        return code;
    if (before.currentState == kServiceStopped)
        return error::kServiceNotActive;
    if (const systemd::BusResult r = bus_.StopUnit(unit->name); !r.ok())
        return Code(r);
    // Queried again so that the caller gets the status after the request, not the one in before.
    return QueryStatus(service, status);
}

std::uint32_t SystemdServiceManager::ActiveDependents(Handle service, std::vector<std::wstring>& names) {
    names.clear();
    const Unit* unit = Find(service);
    if (unit == nullptr)
        return error::kInvalidName;
    // Units that need this one to run: RequiredBy= and BindsTo= seen from this side.
    for (const char* property : {"RequiredBy", "BoundBy"}) {
        std::vector<std::string> dependents;
        if (const systemd::BusResult r =
                bus_.GetStrings(unit->objectPath, systemd::kUnitInterface, property, dependents);
            !r.ok()) {
            return Code(r);
        }
        for (const std::string& dependent : dependents) {
            // Other kinds of unit, such as targets, can require a service too, but they are not
            // services to be stopped.
            if (!dependent.ends_with(systemd::kServiceSuffix))
                continue;
            Handle handle = 0;
            // A dependent that cannot be opened is left out and does not fail the whole call; one
            // whose status cannot be read counts as not active.
            if (OpenNamedService(kManagerHandle, WideFromUtf8(dependent), access::kDependentStopQuery,
                                 handle) != 0)
                continue;
            ServiceStatus status;
            const bool active = QueryStatus(handle, status) == 0 && status.currentState != kServiceStopped;
            // Closed before the result is used, so the temporary entry never stays in units_.
            Close(handle);
            if (active)
                names.push_back(WideFromUtf8(dependent));
        }
    }
    return error::kSuccess;
}

// Closing the manager ends the connection that all service handles share, so finish with the
// services first. An unknown handle is ignored.
void SystemdServiceManager::Close(Handle handle) {
    if (handle == kManagerHandle) {
        bus_.Close();
        return;
    }
    units_.erase(handle);
}

}  // namespace svcpilot
