/*
 * Carries the Windows service calls out as requests to systemd over one bus connection, and picks
 * between that manager and a registered fallback. A caller opens the manager, which connects and
 * pings, then opens a service, which yields a number standing for the unit's bus path and the
 * rights asked for. Queries and starts look that number up, check its right and read the unit's
 * state afresh. Closing the manager handle or reopening it ends the connection and forgets the
 * service handles. The lock guards only the fallback factory, not a manager's connection or handle
 * map.
 */
#include "platform/sys/service_manager.h"

#include <map>
#include <mutex>

#include "platform/sys/systemd_bus.h"
#include "platform/sys/utf16.h"

namespace plat {
namespace {

// Service handles count up from 2, so they never collide with this one, and 0 stays free for no
// handle.
constexpr SC_HANDLE kManagerHandle = 1;

// Failures beyond the shared ones: a manager that does not answer is unavailable; an errno counts
// only for a failure without an error name.
constexpr std::pair<std::string_view, DWORD> kErrorNames[] = {
    {"org.freedesktop.DBus.Error.NoReply", RPC_S_SERVER_UNAVAILABLE},
    {"org.freedesktop.DBus.Error.NameHasNoOwner", RPC_S_SERVER_UNAVAILABLE},
};
constexpr systemd::BusErrorTable kBusErrors{kErrorNames, {}, true};

// A failed bus request as the service manager's error code.
LSTATUS ErrorFromBus(const systemd::BusResult& result) {
    // A bad reply may carry errno 0 and no error name, so it is settled before the tables are
    // asked.
    if (result.badReply)
        return ERROR_GEN_FAILURE;
    return static_cast<LSTATUS>(systemd::ErrorFromBus(result, kBusErrors));
}

bool IsUnitNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'.' || c == u':' || c == u'@';
}

std::mutex g_fallbackMutex;
ServiceManagerFactory g_fallback;

}  // namespace

std::string ServiceUnitName(std::u16string_view serviceName) {
    // The limit counts the suffix: with ".service" (8) a name of 247 characters passes and one of
    // 248 does not. UTF-16 units can be counted as bytes because the check below lets only ASCII
    // through.
    constexpr std::size_t kMaxUnitName = 255;
    if (serviceName.empty() || serviceName.size() + systemd::kServiceSuffix.size() > kMaxUnitName)
        return {};
    for (char16_t c : serviceName)
        if (!IsUnitNameChar(c))
            return {};
    return Utf16ToUtf8(serviceName) + std::string(systemd::kServiceSuffix);
}

DWORD ServiceStateFromActiveState(std::string_view activeState) {
    if (activeState == "active" || activeState == "reloading")
        return SERVICE_RUNNING;
    if (activeState == "activating")
        return SERVICE_START_PENDING;
    if (activeState == "deactivating")
        return SERVICE_STOP_PENDING;
    // A "failed" unit lands here too, so callers see no difference between a crashed service and
    // one stopped in order.
    return SERVICE_STOPPED;
}

struct SystemdServiceManager::Impl {
    struct Unit {
        std::string name;
        // Property reads go by this path, while a start goes by the name.
        std::string objectPath;
        DWORD access = 0;
    };
    systemd::SystemBus bus;
    std::map<SC_HANDLE, Unit> units;
    // Not reset when the bus closes, so a handle from an earlier connection stays invalid and
    // never names a newer unit.
    SC_HANDLE nextHandle = kManagerHandle + 1;

    const Unit* Find(SC_HANDLE handle) const {
        const auto it = units.find(handle);
        return it == units.end() ? nullptr : &it->second;
    }
    void CloseBus() {
        bus.Close();
        units.clear();
    }
    // The unit of a handle opened with `right`, and its current state.
    LSTATUS StateOf(SC_HANDLE handle, DWORD right, const Unit*& unit, DWORD& state) {
        // The pointer leads into the map and holds until this handle is erased or the bus is
        // closed; opening other services does not move it.
        unit = Find(handle);
        if (unit == nullptr)
            return ERROR_INVALID_HANDLE;
        // Checked before any bus traffic: a handle opened with 0x0004 has no bit in common with
        // SERVICE_START (0x0010) and is denied.
        if ((unit->access & right) == 0)
            return ERROR_ACCESS_DENIED;
        std::string activeState;
        if (LSTATUS code = ErrorFromBus(
                bus.GetString(unit->objectPath, systemd::kUnitInterface, "ActiveState", activeState));
            code != 0)
            return code;
        state = ServiceStateFromActiveState(activeState);
        return ERROR_SUCCESS;
    }
};

SystemdServiceManager::SystemdServiceManager() : m_impl(std::make_unique<Impl>()) {}

SystemdServiceManager::~SystemdServiceManager() {
    m_impl->CloseBus();
}

LSTATUS SystemdServiceManager::OpenSCManager(DWORD, SC_HANDLE& manager) {
    manager = 0;
    // Rights on the manager are the bus policy's to decide, request by request.
    systemd::SystemBus bus;
    // The new connection is tried out in a local object, so a failed attempt leaves the previous
    // connection and its handles usable.
    if (!bus.Connect().ok())
        return RPC_S_SERVER_UNAVAILABLE;
    // Connecting proves only that the bus is there; the ping shows that systemd answers on it.
    // Apart from a denial, all failures are reported as unavailable.
    if (const systemd::BusResult ping = bus.PingManager(); !ping.ok())
        return ErrorFromBus(ping) == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : RPC_S_SERVER_UNAVAILABLE;
    m_impl->CloseBus();
    m_impl->bus = std::move(bus);
    manager = kManagerHandle;
    return ERROR_SUCCESS;
}

LSTATUS SystemdServiceManager::OpenService(SC_HANDLE manager, std::u16string_view name, DWORD access,
                                           SC_HANDLE& service) {
    service = 0;
    if (manager != kManagerHandle || !m_impl->bus.IsConnected())
        return ERROR_INVALID_HANDLE;
    Impl::Unit unit{ServiceUnitName(name), {}, access};
    if (unit.name.empty())
        return ERROR_INVALID_NAME;
    if (LSTATUS code = ErrorFromBus(m_impl->bus.LoadUnit(unit.name, unit.objectPath)); code != 0)
        return code;

    // LoadUnit can answer a path even for a unit that has no file, so its success does not prove
    // that the service exists; LoadState does.
    std::string loadState;
    if (LSTATUS code = ErrorFromBus(
            m_impl->bus.GetString(unit.objectPath, systemd::kUnitInterface, "LoadState", loadState));
        code != 0)
        return code;
    if (loadState == "not-found")
        return ERROR_SERVICE_DOES_NOT_EXIST;
    if (loadState == "masked")
        return ERROR_SERVICE_DISABLED;

    // The number is taken after the last check, so a failed open leaves 0 in `service` and nothing
    // in the map.
    service = m_impl->nextHandle++;
    m_impl->units.emplace(service, std::move(unit));
    return ERROR_SUCCESS;
}

LSTATUS SystemdServiceManager::QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status) {
    const Impl::Unit* unit = nullptr;
    DWORD state = 0;
    if (LSTATUS code = m_impl->StateOf(service, SERVICE_QUERY_STATUS, unit, state); code != 0)
        return code;
    status = SERVICE_STATUS{};
    status.dwCurrentState = state;
    return ERROR_SUCCESS;
}

LSTATUS SystemdServiceManager::StartService(SC_HANDLE service) {
    const Impl::Unit* unit = nullptr;
    DWORD state = 0;
    if (LSTATUS code = m_impl->StateOf(service, SERVICE_START, unit, state); code != 0)
        return code;
    // Only a running or reloading unit stops here; one that is still activating passes and gets
    // another start request.
    if (state == SERVICE_RUNNING)
        return ERROR_SERVICE_ALREADY_RUNNING;
    return ErrorFromBus(m_impl->bus.StartUnit(unit->name));
}

void SystemdServiceManager::CloseServiceHandle(SC_HANDLE handle) {
    // The manager takes its service handles with it. For other numbers, 0 or an unknown one erases
    // nothing.
    if (handle == kManagerHandle)
        m_impl->CloseBus();
    else
        m_impl->units.erase(handle);
}

bool SystemdKnowsService(std::u16string_view serviceName) {
    SystemdServiceManager systemd;
    SC_HANDLE manager = 0;
    if (systemd.OpenSCManager(SC_MANAGER_CONNECT, manager) != ERROR_SUCCESS)
        return false;
    SC_HANDLE service = 0;
    // A masked unit fails to open just as a missing one does, so it counts as not known and the
    // fallback gets its turn.
    const bool known =
        systemd.OpenService(manager, serviceName, SERVICE_QUERY_STATUS, service) == ERROR_SUCCESS;
    systemd.CloseServiceHandle(service);
    systemd.CloseServiceHandle(manager);
    return known;
}

void SetFallbackServiceManager(ServiceManagerFactory factory) {
    std::lock_guard lock(g_fallbackMutex);
    g_fallback = std::move(factory);
}

std::unique_ptr<IServiceManager> OpenServiceManagerFor(std::u16string_view serviceName) {
    if (!SystemdKnowsService(serviceName)) {
        // The factory is copied under the lock but called outside it, so it may call
        // SetFallbackServiceManager itself without a deadlock.
        ServiceManagerFactory fallback;
        {
            std::lock_guard lock(g_fallbackMutex);
            fallback = g_fallback;
        }
        if (fallback)
            if (auto manager = fallback())
                return manager;
    }
    // Also reached when the factory answers null. The probe's connection is already gone, so the
    // caller must begin with OpenSCManager.
    return std::make_unique<SystemdServiceManager>();
}

}  // namespace plat
