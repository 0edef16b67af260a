/*
 * Decides whether start-up may continue by polling the wireless service, and in full mode by
 * starting it. RunStartupServiceCheck calls WaitForService, which repeats CheckServiceOnce until
 * one check passes or the attempts run out. The mode from ChooseServiceCheckMode travels through
 * all of them and fixes both the access rights and the length of the wait. All waiting blocks the
 * calling thread.
 */
#include "netui/app/service_check.h"

#include "netui/support/log.h"
#include "platform/sys/clock.h"
#include "platform/ui/message_box.h"

namespace netui {
namespace {

constexpr std::uint64_t kFullModeWaitMs = 60000;
constexpr std::uint64_t kQueryModeWaitMs = 6000000;
// At this step full mode polls up to 60000 / 200 = 300 times and query mode up to 30000 times.
constexpr std::uint32_t kQueryStepMs = 200;
constexpr std::uint32_t kAfterStartStepMs = 1000;
constexpr std::uint64_t kAfterStartWaitMs = 30000;

// The current state, or 0 when the query failed (counts as not running).
plat::DWORD QueryState(plat::IServiceManager& manager, plat::SC_HANDLE service) {
    plat::SERVICE_STATUS status;
    return manager.QueryServiceStatus(service, status) == plat::ERROR_SUCCESS ? status.dwCurrentState : 0;
}

// Closes the two handles on every path.
struct OpenHandles {
    plat::IServiceManager& manager;
    plat::SC_HANDLE scm = 0;
    plat::SC_HANDLE service = 0;
    ~OpenHandles() {
        // A handle of 0 was never opened. The service is closed before the manager it was opened
        // through.
        if (service != 0)
            manager.CloseServiceHandle(service);
        if (scm != 0)
            manager.CloseServiceHandle(scm);
    }
};

}  // namespace

ServiceCheckMode ChooseServiceCheckMode(int systemKind, bool isAdministrator) {
    ServiceCheckMode mode;
    // For an administrator, kinds 6 and 0xFFFF give full mode and kind 8 gives query mode; without
    // administrator rights it is query mode for every kind.
    mode.fullMode = (systemKind < 8 || systemKind == 0xFFFF) && isAdministrator;
    if (mode.fullMode) {
        mode.waitLimitMs = kFullModeWaitMs;
        mode.managerAccess = plat::SC_MANAGER_ALL_ACCESS;
        mode.serviceAccess = plat::SERVICE_ALL_ACCESS;
    } else {
        mode.waitLimitMs = kQueryModeWaitMs;
        mode.managerAccess = plat::SC_MANAGER_CONNECT;
        mode.serviceAccess = plat::SERVICE_QUERY_STATUS;
    }
    return mode;
}

std::u16string ServiceNameFor(std::u16string_view productName) {
    return u"WS" + std::u16string(productName);
}

bool CheckServiceOnce(plat::IServiceManager& manager, std::u16string_view serviceName,
                      const ServiceCheckMode& mode) {
    OpenHandles handles{manager};
    if (manager.OpenSCManager(mode.managerAccess, handles.scm) != plat::ERROR_SUCCESS)
        return false;
    if (manager.OpenService(handles.scm, serviceName, mode.serviceAccess, handles.service) !=
        plat::ERROR_SUCCESS)
        return false;

    // The wait is counted in query steps, as the check has always counted it.
    plat::DWORD state = QueryState(manager, handles.service);
    // Only the sleeps are counted, so slow queries make the real wait longer than waitLimitMs.
    for (std::uint64_t waited = 0; state != plat::SERVICE_RUNNING && waited < mode.waitLimitMs;
         waited += kQueryStepMs) {
        plat::Sleep(kQueryStepMs);
        state = QueryState(manager, handles.service);
    }
    if (state == plat::SERVICE_RUNNING)
        return true;
    // Query mode did not ask for the right to start the service, so it has nothing more to try.
    if (!mode.fullMode)
        return true;

    const plat::LSTATUS started = manager.StartService(handles.service);
    // The service was started by someone else after the last query, which is as good as starting
    // it here.
    if (started == plat::ERROR_SERVICE_ALREADY_RUNNING)
        return true;
    if (started != plat::ERROR_SUCCESS) {
        LogPrintf(u"StartService %s failed: %d", std::u16string(serviceName), started);
        // False lets WaitForService try again after its pause.
        return false;
    }
    // The state still holds the last value, which was not running, so the loop is entered and
    // sleeps at least once. It ends after at most 30 steps, and the check passes even if the
    // service is still starting.
    for (std::uint64_t waited = 0; state != plat::SERVICE_RUNNING && waited < kAfterStartWaitMs;
         waited += kAfterStartStepMs) {
        plat::Sleep(kAfterStartStepMs);
        state = QueryState(manager, handles.service);
    }
    return true;
}

bool WaitForService(plat::IServiceManager& manager, std::u16string_view serviceName,
                    const ServiceCheckMode& mode) {
    for (int attempt = 1; attempt <= kServiceCheckAttempts; ++attempt) {
        if (CheckServiceOnce(manager, serviceName, mode))
            return true;
        // No pause follows the last attempt. If each full-mode check waits its 60 s and then
        // cannot start the service, the sleeps add up to 17 * 60 + 16 * 5 = 1100 s.
        if (attempt < kServiceCheckAttempts)
            plat::Sleep(kServiceRetryPauseMs);
    }
    return false;
}

bool RunStartupServiceCheck(plat::IServiceManager& manager, std::u16string_view serviceName,
                            const ServiceCheckMode& mode) {
    if (WaitForService(manager, serviceName, mode))
        return true;
    plat::MessageBox(nullptr, u"Failed to run Service", u"Message", plat::MB_OK);
    return false;
}

}  // namespace netui
