// A stand-in installer for the launcher's Wine tests, built as payload 129 and as payload 130.
// It appends what it sees to the file named by KITLAUNCH_PAYLOAD_RECORD, one "key=value" a line:
// its payload id, its own path and size, its command line, and its parent's process id and name.
// KITLAUNCH_PAYLOAD_CHILD: a command line it starts without waiting before it ends.
// KITLAUNCH_PAYLOAD_SLEEP_MS: how long it runs before it ends.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
    char value[1024] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

struct Parent {
    DWORD pid = 0;
    std::string exe;
};

Parent FindParent() {
    Parent parent;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return parent;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == self)
            parent.pid = entry.th32ParentProcessID;
    }
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == parent.pid)
            parent.exe = entry.szExeFile;
    }
    CloseHandle(snapshot);
    return parent;
}

}  // namespace

int main() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    GetFileAttributesExA(path, GetFileExInfoStandard, &attributes);
    const Parent parent = FindParent();

    std::string record;
    record += "payload=" + std::to_string(KITLAUNCH_PAYLOAD_ID) + "\n";
    record += std::string("path=") + path + "\n";
    record += "size=" + std::to_string(attributes.nFileSizeLow) + "\n";
    record += std::string("cmdline=") + GetCommandLineA() + "\n";
    record += "parent_pid=" + std::to_string(parent.pid) + "\n";
    record += "parent_exe=" + parent.exe + "\n";

    const std::string child = Env("KITLAUNCH_PAYLOAD_CHILD");
    if (!child.empty()) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::string line = child;
        if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process)) {
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
            record += "child_started=1\n";
        }
    }
    const std::string sleepMs = Env("KITLAUNCH_PAYLOAD_SLEEP_MS");
    if (!sleepMs.empty()) {
        Sleep(static_cast<DWORD>(std::strtoul(sleepMs.c_str(), nullptr, 10)));
        // Still there at the end: the launcher waited before it deleted the file.
        record += std::string("exists_at_end=") +
                  (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? "1" : "0") + "\n";
    }

    FILE* out = std::fopen(Env("KITLAUNCH_PAYLOAD_RECORD").c_str(), "ab");
    if (out == nullptr)
        return 2;
    std::fwrite(record.data(), 1, record.size(), out);
    std::fclose(out);
    return 7;  // not passed on by the launcher
}
