// The wireless service as the adapter simulator has it, reached through the simulator's control
// socket ("service query" / "service start"), in the service manager's vocabulary. Start-up uses
// it where systemd does not know the service.
#pragma once

#include <string>

#include "platform/sys/service_manager.h"

namespace netui {

// The control socket: the setting NETUI_RADIOCORE_SOCKET, else "radiocore.sock" in the user's
// runtime folder. Empty when there is no usable runtime folder.
std::string SimulatorControlSocketPath();

class CSimulatedServiceManager final : public plat::IServiceManager {
public:
    explicit CSimulatedServiceManager(std::string socketPath);

    plat::LSTATUS OpenSCManager(plat::DWORD access, plat::SC_HANDLE& manager) override;
    plat::LSTATUS OpenService(plat::SC_HANDLE manager, std::u16string_view name, plat::DWORD access,
                              plat::SC_HANDLE& service) override;
    plat::LSTATUS QueryServiceStatus(plat::SC_HANDLE service, plat::SERVICE_STATUS& status) override;
    plat::LSTATUS StartService(plat::SC_HANDLE service) override;
    void CloseServiceHandle(plat::SC_HANDLE handle) override;

private:
    struct Reply {
        bool delivered = false;  // the simulator answered
        bool ok = false;         // it answered "OK"
        std::string text;        // what followed "OK " or "ERR "
    };
    Reply Send(const std::string& line) const;
    // The name and state a "service query" answers.
    plat::LSTATUS Query(std::string& name, plat::DWORD& state) const;

    std::string m_socketPath;
    bool m_managerOpen = false;
    bool m_serviceOpen = false;
    plat::DWORD m_serviceAccess = 0;
};

}  // namespace netui
