// The service set-up of svcpilot's Wine tests (Wine's "sc create ... depend=" does not work):
//   service_admin create NAME BINARY-PATH-WITH-ARGUMENTS
//   service_admin delete NAME
//   service_admin start NAME      a start request, without waiting
//   service_admin stop NAME       one stop request, without waiting
//   service_admin wait NAME STATE TIMEOUT-MS
//   service_admin remove NAME     stops it when it runs, waits until it has stopped, deletes it
// Prints what failed and exits with the system error code; 0 on success.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

int Fail(const char* what) {
    const DWORD err = GetLastError();
    std::printf("%s failed (%lu)\n", what, err);
    return err != 0 ? static_cast<int>(err) : 1;
}

class ScHandle {
public:
    explicit ScHandle(SC_HANDLE h) : handle_(h) {}
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
    ~ScHandle() {
        if (handle_ != nullptr)
            CloseServiceHandle(handle_);
    }
    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SC_HANDLE handle_;
};

DWORD CurrentState(SC_HANDLE service) {
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                              sizeof status, &needed)) {
        return 0;
    }
    return status.dwCurrentState;
}

bool WaitForState(SC_HANDLE service, DWORD wanted, DWORD timeout) {
    const DWORD begin = GetTickCount();
    while (CurrentState(service) != wanted) {
        if (GetTickCount() - begin > timeout)
            return false;
        Sleep(50);
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 3) {
        std::printf("usage: service_admin create|delete|start|stop|wait NAME [...]\n");
        return 2;
    }
    const wchar_t* verb = argv[1];
    const wchar_t* name = argv[2];
    ScHandle scm(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!scm)
        return Fail("OpenSCManager");

    if (std::wcscmp(verb, L"create") == 0 && argc == 4) {
        ScHandle service(CreateServiceW(scm.get(), name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                        SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, argv[3], nullptr, nullptr,
                                        nullptr, nullptr, nullptr));
        return service ? 0 : Fail("CreateService");
    }

    ScHandle service(OpenServiceW(scm.get(), name, SERVICE_ALL_ACCESS));
    if (!service)
        return Fail("OpenService");

    if (std::wcscmp(verb, L"delete") == 0)
        return DeleteService(service.get()) ? 0 : Fail("DeleteService");
    if (std::wcscmp(verb, L"start") == 0)
        return StartServiceW(service.get(), 0, nullptr) ? 0 : Fail("StartService");
    if (std::wcscmp(verb, L"stop") == 0) {
        SERVICE_STATUS status{};
        return ControlService(service.get(), SERVICE_CONTROL_STOP, &status) ? 0 : Fail("ControlService");
    }
    if (std::wcscmp(verb, L"wait") == 0 && argc == 5) {
        const DWORD wanted = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
        const DWORD timeout = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
        if (WaitForState(service.get(), wanted, timeout))
            return 0;
        std::printf("state %lu not reached, still %lu\n", wanted, CurrentState(service.get()));
        return 1;
    }
    if (std::wcscmp(verb, L"remove") == 0) {
        // Only a running service gets a stop request: a second one while it is pending can make Wine kill it.
        WaitForState(service.get(), SERVICE_RUNNING,
                     CurrentState(service.get()) == SERVICE_START_PENDING ? 10000 : 0);
        if (CurrentState(service.get()) == SERVICE_RUNNING) {
            SERVICE_STATUS status{};
            ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
        }
        WaitForState(service.get(), SERVICE_STOPPED, 10000);
        return DeleteService(service.get()) ? 0 : Fail("DeleteService");
    }
    std::printf("unknown command\n");
    return 2;
}
