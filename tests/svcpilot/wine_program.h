#pragma once
// Windows programs of the cross build, run under Wine in the test run's prefix (scripts/wine-run).

#include <string>
#include <vector>

namespace netui_test {

// A program of the cross build: "bin/svcpilot.exe", "test-bin/Kitlaunch.exe", ...
std::string WindowsProgram(const std::string& relativePath);

// The Windows name of a Linux path, on Wine's drive Z:.
std::string WinePath(const std::string& unixPath);

// The command that runs `program` with `args` under Wine.
std::vector<std::string> WineCommand(const std::string& program, const std::vector<std::string>& args = {});

}  // namespace netui_test
