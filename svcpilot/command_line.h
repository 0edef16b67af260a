#pragma once
// The command line of svcpilot: exactly a command and a service name, both cut to their buffers.

#include <cstddef>
#include <string>
#include <vector>

#include "svcpilot/service_commands.h"

namespace svcpilot {

constexpr std::size_t kCommandChars = 9;       // a 10-character buffer with its NUL
constexpr std::size_t kServiceNameChars = 79;  // an 80-character buffer with its NUL

// Case-insensitive equality of two texts, the way the platform compares them.
using SameTextFunction = bool (*)(const std::wstring& a, const std::wstring& b);

// Equality that ignores the case of ASCII letters (the three command names are ASCII).
bool SameTextAscii(const std::wstring& a, const std::wstring& b);

// Runs "start", "stop" or "restart" on the service named by `args` (the arguments after the
// program name). Another number of arguments or an unknown command does nothing and prints nothing.
void RunCommandLine(const std::vector<std::wstring>& args, ServiceCommands& commands,
                    SameTextFunction sameText);

}  // namespace svcpilot
