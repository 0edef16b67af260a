#include "kitlaunch/kitlaunch_app.h"

#include <optional>
#include <string>

#include "kitlaunch/launch_plan.h"
#include "kitlaunch/payload_file.h"
#include "kitlaunch/process_launch.h"

namespace {

using kitlaunch::kPathBufferChars;

WORD PayloadForThisWindows() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    const bool read = GetVersionExA(&version) != FALSE;
    return kitlaunch::ChoosePayloadId(read, version.dwMajorVersion, version.dwMinorVersion);
}

// The temporary folder, or empty when it cannot be read or does not fit the buffer.
std::string TempFolder() {
    char folder[kPathBufferChars] = {};
    const DWORD length = GetTempPathA(kPathBufferChars, folder);
    if (length == 0 || length >= kPathBufferChars)
        return {};
    return std::string(folder, length);
}

// The running program's path, or empty when it cannot be read whole (a cut path names another folder).
std::string OwnModulePath() {
    char path[kPathBufferChars] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, kPathBufferChars);
    if (length == 0 || length >= kPathBufferChars)
        return {};
    return std::string(path, length);
}

}  // namespace

BOOL CKitlaunchApp::InitInstance() {
    const WORD payload = PayloadForThisWindows();
    const std::string modulePath = OwnModulePath();

    std::optional<std::string> target = kitlaunch::TargetInTempFolder(TempFolder());
    if (!target)
        target = kitlaunch::TargetBesideLauncher(modulePath);
    if (!target) {
        OutputDebugStringA(kitlaunch::kNoExeLocation);
        return FALSE;
    }
    // The launcher may itself be a "Setup.exe" in that folder: it must never overwrite or start itself.
    if (IsOwnProgramFile(*target, modulePath)) {
        OutputDebugStringA("Setup.exe is the launcher itself");
        return FALSE;
    }

    // Only the file written here is ever started: never a stale or foreign one left at that path.
    if (WriteResourceToFile(kitlaunch::kResourceType, payload, *target)) {
        LaunchAndWait(*target, m_lpCmdLine != nullptr ? m_lpCmdLine : "");
        DeleteFileA(target->c_str());
    }
    return FALSE;
}
