// Start-up's wait for the wireless service "WS" + ProductName: one check opens the service
// manager and the service, waits for the running state and, in full mode, starts the service;
// start-up makes up to 17 checks, 5 seconds apart, and gives up with "Failed to run Service".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/service_manager.h"

namespace netui {

inline constexpr int kServiceCheckAttempts = 17;
inline constexpr std::uint32_t kServiceRetryPauseMs = 5000;

struct ServiceCheckMode {
    bool fullMode = false;          // may start the service
    std::uint64_t waitLimitMs = 0;  // how long one check waits for the running state
    plat::DWORD managerAccess = 0;
    plat::DWORD serviceAccess = 0;
};

// Full mode for an administrator on a system kind below 8 or unknown (0xFFFF): 60 s and full
// rights. Otherwise query mode: 100 minutes, connect and query rights only.
ServiceCheckMode ChooseServiceCheckMode(int systemKind, bool isAdministrator);

// "WS" + the product name.
std::u16string ServiceNameFor(std::u16string_view productName);

// One check. In query mode a service that is still not running when the wait ends also passes.
bool CheckServiceOnce(plat::IServiceManager& manager, std::u16string_view serviceName,
                      const ServiceCheckMode& mode);

// Up to kServiceCheckAttempts checks with kServiceRetryPauseMs between them; false when all failed.
bool WaitForService(plat::IServiceManager& manager, std::u16string_view serviceName,
                    const ServiceCheckMode& mode);

// Start-up's step: the checks, and on failure the message box "Failed to run Service" (caption
// "Message", OK only, no owner). True when the service passed.
bool RunStartupServiceCheck(plat::IServiceManager& manager, std::u16string_view serviceName,
                            const ServiceCheckMode& mode);

}  // namespace netui
