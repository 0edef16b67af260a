/*
 * Declares a service manager whose handles are plain numbers: 1 is the manager, and higher ones
 * are keys into a map of opened units. All of them share one bus connection, so the manager must
 * be opened before a service.
 */
#pragma once
// ServiceManager on systemd over the system bus (sd-bus).

#include <map>
#include <string>

#include "platform/sys/systemd_bus.h"
#include "svcpilot/service_manager.h"

namespace svcpilot {

// Used only by reference here, so the full type is needed just in the source file.
struct UnitSnapshot;

class SystemdServiceManager final : public ServiceManager {
public:
    SystemdServiceManager() = default;
    SystemdServiceManager(const SystemdServiceManager&) = delete;
    SystemdServiceManager& operator=(const SystemdServiceManager&) = delete;
    ~SystemdServiceManager() override = default;

    std::uint32_t OpenManager(Handle& manager) override;
    std::uint32_t OpenNamedService(Handle manager, const std::wstring& name, std::uint32_t access,
                                   Handle& service) override;
    std::uint32_t QueryStatus(Handle service, ServiceStatus& status) override;
    std::uint32_t RequestStart(Handle service) override;
    std::uint32_t RequestStop(Handle service, ServiceStatus& status) override;
    std::uint32_t ActiveDependents(Handle service, std::vector<std::wstring>& names) override;
    void Close(Handle handle) override;

private:
    // Start and stop requests use the name; property reads use the object path.
    struct Unit {
        std::string name;
        std::string objectPath;
    };
    static constexpr Handle kManagerHandle = 1;

    const Unit* Find(Handle service) const;
    std::uint32_t Snapshot(const Unit& unit, UnitSnapshot& snapshot);

    plat::systemd::SystemBus bus_;
    std::map<Handle, Unit> units_;
    // Only counts up, so a closed handle does not come to mean another unit.
    Handle nextHandle_ = kManagerHandle + 1;
};

}  // namespace svcpilot
