/*
 * Makes the launcher's decisions as plain number and string work, without shared state or system
 * calls. Each path builder answers with an empty optional when it has no usable path, which lets
 * the caller try the temporary folder first and the launcher's own folder second.
 */
#include "kitlaunch/launch_plan.h"

#include <algorithm>

namespace kitlaunch {

std::uint16_t ChoosePayloadId(bool versionRead, std::uint32_t major, std::uint32_t minor) {
    if (!versionRead)
        return kPayloadNewerWindows;
    // 6.1 takes the older payload; 6.2 and 10.0 take the newer one.
    if (major < 6 || (major == 6 && minor < 2))
        return kPayloadOlderWindows;
    return kPayloadNewerWindows;
}

std::optional<std::string> TargetInTempFolder(std::string_view tempFolder) {
    if (tempFolder.empty())
        return std::nullopt;
    std::string path(tempFolder);
    // No separator is added here: "C:\Temp\" becomes "C:\Temp\Setup.exe".
    path += kTargetFileName;
    // Without a backslash the file would land in the current folder: use the launcher's folder instead.
    if (path.size() > kMaxPathLength || path.find('\\') == std::string::npos)
        return std::nullopt;
    return path;
}

std::optional<std::string> TargetBesideLauncher(std::string_view modulePath) {
    // An empty module path has no backslash either and ends here too.
    const std::size_t slash = modulePath.rfind('\\');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string path(modulePath.substr(0, slash));
    path += '\\';
    path += kTargetFileName;
    if (path.size() > kMaxPathLength)
        return std::nullopt;
    return path;
}

std::string BuildCommandLine(std::string_view programPath, std::string_view arguments) {
    std::string line(programPath);
    line += ' ';
    line += arguments;
    return line;
}

std::string DebugLine(std::string_view commandLine) {
    std::string line = "\n[";
    line += commandLine;
    line += "]\n";
    return line;
}

// The size test comes first because std::equal reads b for the whole length of a. "C:/T/SETUP.EXE"
// equals "c:\t\setup.exe".
bool SamePathText(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return fold(x) == fold(y) || ((x == '/' || x == '\\') && (y == '/' || y == '\\'));
           });
}

}  // namespace kitlaunch
