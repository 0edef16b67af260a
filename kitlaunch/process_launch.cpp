#include "kitlaunch/process_launch.h"

#include <windows.h>

#include <vector>

#include "kitlaunch/launch_plan.h"

void LaunchAndWait(const std::string& programPath, const std::string& arguments) {
    const std::string commandLine = kitlaunch::BuildCommandLine(programPath, arguments);
    OutputDebugStringA(kitlaunch::DebugLine(commandLine).c_str());

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    if (!CreateProcessA(programPath.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);  // read, and deliberately not passed on
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}
