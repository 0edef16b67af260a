#include "platform/sys/service_manager.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/sys/utf16.h"

namespace plat {
namespace {

constexpr LSTATUS ERROR_GEN_FAILURE = 31;
constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerInterface = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnitInterface = "org.freedesktop.systemd1.Unit";
constexpr SC_HANDLE kManagerHandle = 1;

// sd-bus's error and message objects, released on every path.
struct BusError {
    sd_bus_error value = SD_BUS_ERROR_NULL;
    BusError() = default;
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    ~BusError() { sd_bus_error_free(&value); }
};

struct BusMessage {
    sd_bus_message* value = nullptr;
    BusMessage() = default;
    BusMessage(const BusMessage&) = delete;
    BusMessage& operator=(const BusMessage&) = delete;
    ~BusMessage() { sd_bus_message_unref(value); }
};

// A failed bus call as the service manager's error code.
LSTATUS ErrorFromBus(const BusError& error, int negativeErrno) {
    const std::string_view name = error.value.name != nullptr ? error.value.name : "";
    if (name == "org.freedesktop.systemd1.NoSuchUnit" || name == "org.freedesktop.systemd1.LoadFailed")
        return ERROR_SERVICE_DOES_NOT_EXIST;
    if (name == "org.freedesktop.systemd1.UnitMasked")
        return ERROR_SERVICE_DISABLED;
    if (name == "org.freedesktop.DBus.Error.AccessDenied" ||
        name == "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")
        return ERROR_ACCESS_DENIED;
    if (name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NoReply" ||
        name == "org.freedesktop.DBus.Error.NameHasNoOwner")
        return RPC_S_SERVER_UNAVAILABLE;
    if (name.empty() && (negativeErrno == -EACCES || negativeErrno == -EPERM))
        return ERROR_ACCESS_DENIED;
    if (name.empty() && (negativeErrno == -ENOENT || negativeErrno == -ECONNREFUSED))
        return RPC_S_SERVER_UNAVAILABLE;
    return ERROR_GEN_FAILURE;
}

LSTATUS ReadStringProperty(sd_bus* bus, const std::string& path, const char* property, std::string& out) {
    BusError error;
    char* text = nullptr;
    const int r = sd_bus_get_property_string(bus, kDestination, path.c_str(), kUnitInterface, property,
                                             &error.value, &text);
    if (r < 0)
        return ErrorFromBus(error, r);
    out = text != nullptr ? text : "";
    std::free(text);
    return ERROR_SUCCESS;
}

bool IsUnitNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'.' || c == u':' || c == u'@';
}

std::mutex g_fallbackMutex;
ServiceManagerFactory g_fallback;

}  // namespace

std::string ServiceUnitName(std::u16string_view serviceName) {
    constexpr std::size_t kMaxUnitName = 255;
    constexpr std::string_view kSuffix = ".service";
    if (serviceName.empty() || serviceName.size() + kSuffix.size() > kMaxUnitName)
        return {};
    for (char16_t c : serviceName)
        if (!IsUnitNameChar(c))
            return {};
    return Utf16ToUtf8(serviceName) + std::string(kSuffix);
}

DWORD ServiceStateFromActiveState(std::string_view activeState) {
    if (activeState == "active" || activeState == "reloading")
        return SERVICE_RUNNING;
    if (activeState == "activating")
        return SERVICE_START_PENDING;
    if (activeState == "deactivating")
        return SERVICE_STOP_PENDING;
    return SERVICE_STOPPED;
}

struct SystemdServiceManager::Impl {
    struct Unit {
        std::string name;
        std::string objectPath;
        DWORD access = 0;
    };
    sd_bus* bus = nullptr;
    std::map<SC_HANDLE, Unit> units;
    SC_HANDLE nextHandle = kManagerHandle + 1;

    const Unit* Find(SC_HANDLE handle) const {
        const auto it = units.find(handle);
        return it == units.end() ? nullptr : &it->second;
    }
    void CloseBus() {
        sd_bus_flush_close_unref(bus);
        bus = nullptr;
        units.clear();
    }
};

SystemdServiceManager::SystemdServiceManager() : m_impl(std::make_unique<Impl>()) {}

SystemdServiceManager::~SystemdServiceManager() {
    m_impl->CloseBus();
}

LSTATUS SystemdServiceManager::OpenSCManager(DWORD, SC_HANDLE& manager) {
    manager = 0;
    // Rights on the manager are the bus policy's to decide, request by request.
    sd_bus* bus = nullptr;
    int r = sd_bus_open_system(&bus);
    if (r < 0)
        return RPC_S_SERVER_UNAVAILABLE;
    // A bus may answer without systemd on it: ask the manager itself.
    BusError error;
    BusMessage reply;
    r = sd_bus_call_method(bus, kDestination, kManagerPath, "org.freedesktop.DBus.Peer", "Ping", &error.value,
                           &reply.value, "");
    if (r < 0) {
        sd_bus_flush_close_unref(bus);
        return ErrorFromBus(error, r) == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : RPC_S_SERVER_UNAVAILABLE;
    }
    m_impl->CloseBus();
    m_impl->bus = bus;
    manager = kManagerHandle;
    return ERROR_SUCCESS;
}

LSTATUS SystemdServiceManager::OpenService(SC_HANDLE manager, std::u16string_view name, DWORD access,
                                           SC_HANDLE& service) {
    service = 0;
    if (manager != kManagerHandle || m_impl->bus == nullptr)
        return ERROR_INVALID_HANDLE;
    Impl::Unit unit{ServiceUnitName(name), {}, access};
    if (unit.name.empty())
        return ERROR_INVALID_NAME;

    BusError error;
    BusMessage reply;
    int r = sd_bus_call_method(m_impl->bus, kDestination, kManagerPath, kManagerInterface, "LoadUnit",
                               &error.value, &reply.value, "s", unit.name.c_str());
    if (r < 0)
        return ErrorFromBus(error, r);
    const char* path = nullptr;
    r = sd_bus_message_read(reply.value, "o", &path);
    if (r < 0 || path == nullptr)
        return ERROR_GEN_FAILURE;
    unit.objectPath = path;

    std::string loadState;
    if (LSTATUS code = ReadStringProperty(m_impl->bus, unit.objectPath, "LoadState", loadState); code != 0)
        return code;
    if (loadState == "not-found")
        return ERROR_SERVICE_DOES_NOT_EXIST;
    if (loadState == "masked")
        return ERROR_SERVICE_DISABLED;

    service = m_impl->nextHandle++;
    m_impl->units.emplace(service, std::move(unit));
    return ERROR_SUCCESS;
}

LSTATUS SystemdServiceManager::QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status) {
    const Impl::Unit* unit = m_impl->Find(service);
    if (unit == nullptr)
        return ERROR_INVALID_HANDLE;
    if ((unit->access & SERVICE_QUERY_STATUS) == 0)
        return ERROR_ACCESS_DENIED;
    std::string activeState;
    if (LSTATUS code = ReadStringProperty(m_impl->bus, unit->objectPath, "ActiveState", activeState);
        code != 0)
        return code;
    status = SERVICE_STATUS{};
    status.dwCurrentState = ServiceStateFromActiveState(activeState);
    return ERROR_SUCCESS;
}

LSTATUS SystemdServiceManager::StartService(SC_HANDLE service) {
    const Impl::Unit* unit = m_impl->Find(service);
    if (unit == nullptr)
        return ERROR_INVALID_HANDLE;
    if ((unit->access & SERVICE_START) == 0)
        return ERROR_ACCESS_DENIED;
    std::string activeState;
    if (LSTATUS code = ReadStringProperty(m_impl->bus, unit->objectPath, "ActiveState", activeState);
        code != 0)
        return code;
    if (ServiceStateFromActiveState(activeState) == SERVICE_RUNNING)
        return ERROR_SERVICE_ALREADY_RUNNING;
    BusError error;
    BusMessage reply;
    const int r = sd_bus_call_method(m_impl->bus, kDestination, kManagerPath, kManagerInterface, "StartUnit",
                                     &error.value, &reply.value, "ss", unit->name.c_str(), "replace");
    return r < 0 ? ErrorFromBus(error, r) : ERROR_SUCCESS;
}

void SystemdServiceManager::CloseServiceHandle(SC_HANDLE handle) {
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
        ServiceManagerFactory fallback;
        {
            std::lock_guard lock(g_fallbackMutex);
            fallback = g_fallback;
        }
        if (fallback)
            if (auto manager = fallback())
                return manager;
    }
    return std::make_unique<SystemdServiceManager>();
}

}  // namespace plat
