// svcpilot for Windows: svcpilot start|stop|restart <service name>

#include <windows.h>

#include <cstdio>

#include "svcpilot/command_line.h"
#include "svcpilot/win32/win32_service_manager.h"

namespace {

class StdoutConsole final : public svcpilot::Console {
public:
    void Print(const std::string& text) override { std::fputs(text.c_str(), stdout); }
};

bool SameTextSystem(const std::wstring& a, const std::wstring& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    // Each progress line must reach a pipe as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    svcpilot::Win32ServiceManager manager;
    svcpilot::Win32TickClock clock;
    StdoutConsole console;
    svcpilot::ServiceCommands commands(manager, clock, console);
    svcpilot::RunCommandLine(args, commands, &SameTextSystem);
    return 0;
}
