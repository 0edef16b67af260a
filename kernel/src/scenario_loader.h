// Reads a scenario file (JSON) into the model and checks it. A refused file gives one message that
// names the file, the place (line and column of a syntax error, or the JSON path of a bad field)
// and what is wrong; nothing of a refused file is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scenario.h"

namespace radiocore {

struct ScenarioError {
    std::string source;  // file name, or what the text came from
    std::string place;   // "line 3, column 14" or "/networks/2/security"
    std::string reason;  // "unknown security \"wpa3\""

    // "Failed to load scenario <source>: <place>: <reason>"
    std::string Message() const;
};

struct ScenarioResult {
    std::optional<Scenario> scenario;
    ScenarioError error;  // set when scenario is empty
};

ScenarioResult LoadScenarioFile(const std::string& path);
ScenarioResult ParseScenario(std::string_view jsonText, const std::string& source);

// One network object as in the file's "networks" list (the control tool's add-network).
struct NetworkResult {
    std::optional<NetworkSpec> network;
    ScenarioError error;
};
NetworkResult ParseNetwork(std::string_view jsonText, const std::string& source);

// "00:11:22:AA:BB:CC" (either case, ':' or '-') into bytes.
std::optional<MacAddress> ParseMac(std::string_view text);
std::string FormatMac(const MacAddress& mac);

// Band bits (b, g, a) that a channel belongs to; 0 for a channel that does not exist.
std::uint8_t BandOfChannel(int channel);

}  // namespace radiocore
