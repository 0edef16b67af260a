// Where the simulated kernel's control socket lives, for the library and for its clients alike.
//
// The socket is "radiocore.sock" in the user's private runtime folder (plat::UserRuntimeFolder:
// below $XDG_RUNTIME_DIR, else /tmp/netui-<uid>, mode 0700, refused when another user owns it).
// The setting NETUI_RADIOCORE_SOCKET names another path (tests run several simulators at once).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sys/runtime_folder.h"

namespace radiocore {

// The socket path, or nothing (with the reason) when no safe runtime folder exists.
inline std::optional<std::string> ControlSocketPath(std::string* error = nullptr) {
    if (const char* explicitPath = std::getenv("NETUI_RADIOCORE_SOCKET"); explicitPath && *explicitPath)
        return std::string(explicitPath);
    const plat::FolderResult folder = plat::UserRuntimeFolder();  // created 0700, owner checked
    if (!folder.error.empty()) {
        if (error)
            *error = folder.error;
        return std::nullopt;
    }
    return folder.path + "/radiocore.sock";
}

}  // namespace radiocore
