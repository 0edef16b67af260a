// A service for svcpilot's Wine tests. Its behaviour is the first argument of its command line:
//   slow       START_PENDING and STOP_PENDING for about two seconds each, with rising check points
//   failstart  reports START_PENDING, then stops with a service-specific exit code
//   exitnow    ends at once, before it connects to the Service Control Manager
#include <windows.h>

#include <cstring>

namespace {

constexpr DWORD kSteps = 6;
constexpr DWORD kStepMs = 300;
constexpr DWORD kWaitHintMs = 1000;

enum class Mode { kSlow, kFailStart };

Mode g_mode = Mode::kSlow;
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE g_stopRequested = nullptr;
SERVICE_STATUS g_status{};

void Report(DWORD state, DWORD checkPoint, DWORD waitHint, DWORD exitCode = NO_ERROR, DWORD specific = 0) {
    g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    g_status.dwCurrentState = state;
    g_status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    g_status.dwWin32ExitCode = exitCode;
    g_status.dwServiceSpecificExitCode = specific;
    g_status.dwCheckPoint = checkPoint;
    g_status.dwWaitHint = waitHint;
    SetServiceStatus(g_statusHandle, &g_status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP && g_status.dwCurrentState == SERVICE_RUNNING) {
        // STOP_PENDING is reported before the request returns, so a second request never meets a running
        // state.
        Report(SERVICE_STOP_PENDING, 1, kWaitHintMs);
        SetEvent(g_stopRequested);
        return NO_ERROR;
    }
    return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
    g_statusHandle = RegisterServiceCtrlHandlerExW(L"", &Control, nullptr);
    if (g_statusHandle == nullptr)
        return;
    g_stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    for (DWORD step = 1; step <= kSteps; ++step) {
        Report(SERVICE_START_PENDING, step, kWaitHintMs);
        Sleep(kStepMs);
        if (g_mode == Mode::kFailStart) {
            Report(SERVICE_STOPPED, 0, 0, ERROR_SERVICE_SPECIFIC_ERROR, 42);
            return;
        }
    }
    Report(SERVICE_RUNNING, 0, 0);

    WaitForSingleObject(g_stopRequested, INFINITE);
    for (DWORD step = 2; step <= kSteps; ++step) {
        Sleep(kStepMs);
        Report(SERVICE_STOP_PENDING, step, kWaitHintMs);
    }
    Sleep(kStepMs);
    Report(SERVICE_STOPPED, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    const wchar_t* mode = argc > 1 ? argv[1] : L"slow";
    if (lstrcmpiW(mode, L"exitnow") == 0)
        return 3;
    if (lstrcmpiW(mode, L"failstart") == 0)
        g_mode = Mode::kFailStart;

    wchar_t name[] = L"";
    SERVICE_TABLE_ENTRYW table[] = {{name, &ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
