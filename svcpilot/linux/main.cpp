// svcpilot for Linux: svcpilot start|stop|restart <service name>, on systemd's units.

#include <cstdio>

#include "svcpilot/command_line.h"
#include "svcpilot/linux/monotonic_tick_clock.h"
#include "svcpilot/linux/systemd_service_manager.h"
#include "svcpilot/linux/wide_text.h"

namespace {

class StdoutConsole final : public svcpilot::Console {
public:
    void Print(const std::string& text) override { std::fputs(text.c_str(), stdout); }
};

}  // namespace

int main(int argc, char* argv[]) {
    // Each progress line must reach a pipe as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(svcpilot::WideFromUtf8(argv[i]));
    svcpilot::SystemdServiceManager manager;
    svcpilot::MonotonicTickClock clock;
    StdoutConsole console;
    svcpilot::ServiceCommands commands(manager, clock, console);
    svcpilot::RunCommandLine(args, commands, &svcpilot::SameTextAscii);
    return 0;
}
