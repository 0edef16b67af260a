// The control socket's protocol: one command per line, one reply line per command.
//
//   plug | unplug | drop-link | status
//   wps-button [press|cancel]
//   add-network <network as a JSON object, as in the scenario's "networks" list>
//   remove-network <bssid> | signal <bssid> <0-100> | internet on|off
//   service [query|start|stop] | service set running|stopped|starting|never [start-delay-ms]
//
// Replies: "OK", "OK <text>" or "ERR <reason>".
#pragma once

#include <string>
#include <string_view>

namespace radiocore {

class Simulator;

std::string ExecuteControlCommand(Simulator& simulator, std::string_view line);

}  // namespace radiocore
