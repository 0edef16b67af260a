// Where the control socket lives and how a client talks to it.
//
// The socket is "radiocore.sock" in the user's private runtime folder (plat::UserRuntimeFolder:
// below $XDG_RUNTIME_DIR, else /tmp/netui-<uid>, mode 0700, refused when another user owns it).
// The setting NETUI_RADIOCORE_SOCKET names another path (tests run several simulators at once).
#pragma once

#include <optional>
#include <string>

namespace radiocore {

// The socket path, or nothing (with the reason) when no safe runtime folder exists.
std::optional<std::string> ControlSocketPath(std::string* error);

// Sends one command line and returns the reply line (without its line feed).
std::optional<std::string> SendControlCommand(const std::string& socketPath, const std::string& line,
                                              std::string* error);

}  // namespace radiocore
