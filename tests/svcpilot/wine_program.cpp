/*
 * Builds the paths and argument lists that start cross-built Windows programs under Wine, reading
 * the build directory, runner and prefix from the environment on each call.
 */
#include "wine_program.h"

#include <cstdlib>
#include <stdexcept>

namespace netui_test {
namespace {

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so no path starts from a blank directory.
    if (value == nullptr || *value == '\0')
        throw std::runtime_error(std::string(name) + " is not set (run under ctest)");
    return value;
}

}  // namespace

std::string WindowsProgram(const std::string& relativePath) {
    return Setting("NETUI_WINDOWS_BUILD_DIR") + "/" + relativePath;
}

std::string WinePath(const std::string& unixPath) {
    // Expects an absolute path: /tmp/a becomes Z:\tmp\a.
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

std::vector<std::string> WineCommand(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> command = {Setting("NETUI_WINE_RUN"), Setting("NETUI_WINE_PREFIX"), program};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace netui_test
