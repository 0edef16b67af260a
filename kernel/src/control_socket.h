// How a client talks to the control socket (where it lives: radiocore/control_socket_path.h).
#pragma once

#include <optional>
#include <string>

#include "radiocore/control_socket_path.h"

namespace radiocore {

// Sends one command line and returns the reply line (without its line feed).
std::optional<std::string> SendControlCommand(const std::string& socketPath, const std::string& line,
                                              std::string* error);

}  // namespace radiocore
