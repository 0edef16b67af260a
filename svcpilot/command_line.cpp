/*
 * Matches a command word with the comparison its caller supplies and passes the service name to
 * ServiceCommands. Restart is simply a stop followed by a start.
 */
#include "svcpilot/command_line.h"

#include <algorithm>

namespace svcpilot {
namespace {

wchar_t FoldAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

bool SameTextAscii(const std::wstring& a, const std::wstring& b) {
    // The sizes must be compared first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

void RunCommandLine(const std::vector<std::wstring>& args, ServiceCommands& commands,
                    SameTextFunction sameText) {
    if (args.size() != 2)
        return;
    // Cutting cannot turn a longer word into a command, since "restart" has 7 characters and 9 are
    // kept.
    const std::wstring command = args[0].substr(0, kCommandChars);
    const std::wstring name = args[1].substr(0, kServiceNameChars);

    if (sameText(command, L"start")) {
        commands.StartNamedService(name);
    } else if (sameText(command, L"stop")) {
        commands.StopNamedService(name);
    } else if (sameText(command, L"restart")) {
        commands.StopNamedService(name);
        commands.StartNamedService(name);  // whatever became of the stop
    }
}

}  // namespace svcpilot
