// Starts the launcher for a Wine test exactly as a test asks, as its debugger, so that the
// launcher's debugger line is caught byte for byte. Settings come from the environment:
//   KITLAUNCH_RUN_LAUNCHER  Windows path of the launcher
//   KITLAUNCH_RUN_ARGS      the exact argument text after the launcher's quoted path (may be unset)
//   KITLAUNCH_RUN_TMP       TMP and TEMP for the launcher (unset: the prefix's own)
//   KITLAUNCH_RUN_VERSION   the Windows version Wine reports to the launcher (winxp ... win10)
//   KITLAUNCH_RUN_REPORT    file that receives "launcher_pid=", "created=" and "exit=" lines
//   KITLAUNCH_RUN_DEBUG     file that receives the launcher's debugger output, unchanged
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Env(const char* name, std::string& value) {
    std::vector<char> buffer(40000);
    const DWORD n = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size())
        return false;
    value.assign(buffer.data(), n);
    return true;
}

std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Per-program Windows version: HKCU\Software\Wine\AppDefaults\<file name>\Version.
bool SetWineVersion(const std::string& program, const std::string& version) {
    const std::string key = "Software\\Wine\\AppDefaults\\" + FileName(program);
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG rc =
        RegSetValueExA(handle, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                       static_cast<DWORD>(version.size() + 1));
    RegCloseKey(handle);
    return rc == ERROR_SUCCESS;
}

std::string ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
    if (info.fUnicode || info.nDebugStringLength == 0)
        return {};
    std::string text(info.nDebugStringLength, '\0');
    SIZE_T read = 0;
    ReadProcessMemory(process, info.lpDebugStringData, text.data(), text.size(), &read);
    text.resize(read);
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

bool WriteFileText(const std::string& path, const std::string& text) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fclose(out) == 0;
}

}  // namespace

int main() {
    std::string launcher, args, tmp, version, reportPath, debugPath;
    if (!Env("KITLAUNCH_RUN_LAUNCHER", launcher) || !Env("KITLAUNCH_RUN_REPORT", reportPath) ||
        !Env("KITLAUNCH_RUN_DEBUG", debugPath)) {
        return 2;
    }
    Env("KITLAUNCH_RUN_ARGS", args);
    if (Env("KITLAUNCH_RUN_VERSION", version) && !SetWineVersion(launcher, version))
        return 3;
    if (Env("KITLAUNCH_RUN_TMP", tmp)) {
        SetEnvironmentVariableA("TMP", tmp.c_str());
        SetEnvironmentVariableA("TEMP", tmp.c_str());
    }

    std::string commandLine = "\"" + launcher + "\"";
    if (!args.empty())
        commandLine += " " + args;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(launcher.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &process)) {
        WriteFileText(reportPath, "created=0\nerror=" + std::to_string(GetLastError()) + "\n");
        return 4;
    }

    std::string debugText;
    DWORD exitCode = 0;
    bool firstBreakpoint = true;
    for (bool running = true; running;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE))
            break;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case OUTPUT_DEBUG_STRING_EVENT:
                debugText += ReadDebugString(process.hProcess, event.u.DebugString);
                break;
            case CREATE_PROCESS_DEBUG_EVENT:
                if (event.u.CreateProcessInfo.hFile != nullptr)
                    CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile != nullptr)
                    CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT:
                // The loader's first breakpoint is ours to pass over; anything else is the launcher's own.
                if (firstBreakpoint &&
                    event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
                    firstBreakpoint = false;
                } else {
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                exitCode = event.u.ExitProcess.dwExitCode;
                running = false;
                break;
            default:
                break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);

    const bool ok =
        WriteFileText(debugPath, debugText) &&
        WriteFileText(reportPath, "created=1\nlauncher_pid=" + std::to_string(process.dwProcessId) +
                                      "\nexit=" + std::to_string(exitCode) + "\n");
    return ok ? 0 : 5;
}
