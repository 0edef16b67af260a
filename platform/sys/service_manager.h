// The service manager calls a program makes to wait for a service (OpenSCManagerW, OpenServiceW,
// QueryServiceStatus, StartServiceW and CloseServiceHandle's place), in the Windows vocabulary.
//
// IServiceManager is the interface; SystemdServiceManager speaks to systemd over the system bus
// (sd-bus), where a service name becomes the unit "<name>.service". A program may register another
// manager (a simulated one, say) with SetFallbackServiceManager; OpenServiceManagerFor picks, in
// one place, systemd when the bus answers and knows the unit, else the registered one.
//
// Every call answers 0 or the Windows error code of its failure. Handles keep the rights they were
// opened with: starting needs SERVICE_START, querying SERVICE_QUERY_STATUS (ERROR_ACCESS_DENIED
// otherwise), as on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sys/win_types.h"

namespace plat {

using SC_HANDLE = std::uintptr_t;  // 0 = no handle

// Rights.
inline constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
inline constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
inline constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
inline constexpr DWORD SERVICE_START = 0x0010;
inline constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

// Current states.
inline constexpr DWORD SERVICE_STOPPED = 1;
inline constexpr DWORD SERVICE_START_PENDING = 2;
inline constexpr DWORD SERVICE_STOP_PENDING = 3;
inline constexpr DWORD SERVICE_RUNNING = 4;

// Error codes of the service calls.
inline constexpr LSTATUS ERROR_INVALID_NAME = 123;
inline constexpr LSTATUS ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
inline constexpr LSTATUS ERROR_SERVICE_ALREADY_RUNNING = 1056;
inline constexpr LSTATUS ERROR_SERVICE_DISABLED = 1058;
inline constexpr LSTATUS ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr LSTATUS ERROR_SERVICE_SPECIFIC_ERROR = 1066;
inline constexpr LSTATUS RPC_S_SERVER_UNAVAILABLE = 1722;

struct SERVICE_STATUS {
    DWORD dwServiceType = 0x10;  // SERVICE_WIN32_OWN_PROCESS
    DWORD dwCurrentState = 0;
    DWORD dwControlsAccepted = 0;
    DWORD dwWin32ExitCode = 0;
    DWORD dwServiceSpecificExitCode = 0;
    DWORD dwCheckPoint = 0;
    DWORD dwWaitHint = 0;
};

class IServiceManager {
public:
    virtual ~IServiceManager() = default;

    virtual LSTATUS OpenSCManager(DWORD access, SC_HANDLE& manager) = 0;
    virtual LSTATUS OpenService(SC_HANDLE manager, std::u16string_view name, DWORD access,
                                SC_HANDLE& service) = 0;
    virtual LSTATUS QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status) = 0;
    // Asks for the start and returns; the state then moves through SERVICE_START_PENDING.
    virtual LSTATUS StartService(SC_HANDLE service) = 0;
    virtual void CloseServiceHandle(SC_HANDLE handle) = 0;
};

// The unit a service name stands for ("WSX" -> "WSX.service"); empty when the name holds a
// character a unit name cannot (the name is outside input: it never becomes a path or a pattern).
std::string ServiceUnitName(std::u16string_view serviceName);

// systemd's ActiveState of a unit as a current state ("active" -> SERVICE_RUNNING, "activating" ->
// SERVICE_START_PENDING, "deactivating" -> SERVICE_STOP_PENDING, anything else SERVICE_STOPPED).
DWORD ServiceStateFromActiveState(std::string_view activeState);

class SystemdServiceManager final : public IServiceManager {
public:
    SystemdServiceManager();
    ~SystemdServiceManager() override;

    LSTATUS OpenSCManager(DWORD access, SC_HANDLE& manager) override;
    LSTATUS OpenService(SC_HANDLE manager, std::u16string_view name, DWORD access,
                        SC_HANDLE& service) override;
    LSTATUS QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status) override;
    LSTATUS StartService(SC_HANDLE service) override;
    void CloseServiceHandle(SC_HANDLE handle) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// True when the system bus answers and systemd knows the unit of `serviceName`.
bool SystemdKnowsService(std::u16string_view serviceName);

// The manager used when systemd does not know a service. Null restores none. Thread-safe.
using ServiceManagerFactory = std::function<std::unique_ptr<IServiceManager>()>;
void SetFallbackServiceManager(ServiceManagerFactory factory);

// systemd when it knows `serviceName`, else the registered fallback, else systemd (whose calls
// then report the bus or the unit missing).
std::unique_ptr<IServiceManager> OpenServiceManagerFor(std::u16string_view serviceName);

}  // namespace plat
