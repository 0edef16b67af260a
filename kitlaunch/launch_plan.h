#pragma once
// The decisions of the setup launcher, free of Windows calls: which payload, which file, which
// command line. Paths never grow beyond the 260-character buffers of the Windows calls.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kitlaunch {

constexpr std::size_t kPathBufferChars = 260;  // including the terminating NUL
constexpr std::size_t kMaxPathLength = kPathBufferChars - 1;
constexpr std::uint16_t kPayloadOlderWindows = 129;
constexpr std::uint16_t kPayloadNewerWindows = 130;
constexpr const char* kResourceType = "BIN";
constexpr const char* kTargetFileName = "Setup.exe";
constexpr const char* kNoExeLocation = "Unable to get exe location";

// 129 for Windows before 8 (below 6.2), 130 for everything else and when the version is unknown.
std::uint16_t ChoosePayloadId(bool versionRead, std::uint32_t major, std::uint32_t minor);

// The temporary folder (ending in a backslash) followed by "Setup.exe"; nothing when the folder is
// empty or the whole path would not fit the buffer: the launcher then uses its own folder.
std::optional<std::string> TargetInTempFolder(std::string_view tempFolder);

// The launcher's own folder, a backslash and "Setup.exe"; nothing when the module path has no
// folder or the result would not fit ("Unable to get exe location").
std::optional<std::string> TargetBesideLauncher(std::string_view modulePath);

// "%s %s": the path unquoted, one blank, the argument text as it came.
std::string BuildCommandLine(std::string_view programPath, std::string_view arguments);

// The one line on the debugger channel: "\n[" command line "]\n".
std::string DebugLine(std::string_view commandLine);

// Case-insensitive comparison of two Windows paths as written (ASCII letters only).
bool SamePathText(std::string_view a, std::string_view b);

}  // namespace kitlaunch
