/*
 * Sorts a Windows version by platform, then major, then minor number into one small integer.
 * GetSystemKind only supplies the running system's values, so the mapping in SystemKindOf depends
 * on nothing but its two arguments.
 */
#include "netui/support/system_kind.h"

namespace netui {

int SystemKindOf(const std::optional<plat::OsVersion>& version, bool wow64) {
    if (!version)
        return 5;
    const plat::DWORD major = version->majorVersion;
    const plat::DWORD minor = version->minorVersion;

    if (version->platformId == plat::VER_PLATFORM_WIN32_WINDOWS) {
        if (major != 4)
            return kSystemKindUnknown;
        switch (minor) {
            case 0:
                return 0;
            case 10:
                return 1;
            case 90:
                return 2;
            default:
                return kSystemKindUnknown;
        }
    }
    if (version->platformId != plat::VER_PLATFORM_WIN32_NT)
        return kSystemKindUnknown;

    if (major <= 4)
        return 3;
    if (major == 5) {
        if (minor == 0)
            return 4;
        if (minor == 2)
            return wow64 ? 6 : 7;
        return 5;
    }
    if (major == 6) {
        if (minor == 0)
            return wow64 ? 9 : 8;
        if (minor == 1)
            return wow64 ? 11 : 10;
        return wow64 ? 13 : 12;
    }
    // Major 10 ends here and gets 5, the same as 5.1, so a greater kind does not always mean a
    // newer system.
    return 5;
}

int GetSystemKind() {
    return SystemKindOf(plat::GetOsVersion(), IsWow64());
}

bool IsWow64() {
    return plat::IsWow64Process();
}

}  // namespace netui
