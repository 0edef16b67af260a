// The classification of the running Windows version that many parts of the program consult
// (`SystemKind`, computed once at start-up).
//
//   0, 1, 2   Windows 95, 98, Me (platform 1, version 4.0, 4.10, 4.90)
//   3         NT platform, major version 4 or lower
//   4         5.0
//   5         5.x other than 5.0 and 5.2; any major above 6; the version cannot be read
//   6, 7      5.2, as a 32-bit process on a 64-bit system (6) or not (7)
//   8, 9      6.0; 9 on a 64-bit system
//   10, 11    6.1; 11 on a 64-bit system
//   12, 13    6.2 or higher minor; 13 on a 64-bit system
//   0xFFFF    any other platform or 4.x minor
#pragma once

#include <optional>

#include "platform/sys/system_version.h"

namespace netui {

inline constexpr int kSystemKindUnknown = 0xFFFF;

// The kind of `version` (nothing: unreadable) for a process that runs under WOW64 or not.
int SystemKindOf(const std::optional<plat::OsVersion>& version, bool wow64);

// The kind of the running system.
int GetSystemKind();

// True when the process is a 32-bit process on a 64-bit system.
bool IsWow64();

}  // namespace netui
