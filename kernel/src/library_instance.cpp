/*
 * Builds the simulated world from a scenario file and puts a control socket in front of it. The
 * constructor loads the scenario first and the simulator from it, then tries to start the server,
 * whose handler passes lines to that simulator. Neither step can stop the library: a bad scenario
 * gives an empty one, and a failed socket is only reported.
 */
#include "library_instance.h"

#include <cstdlib>

#include "control_protocol.h"
#include "control_socket.h"
#include "platform/sys/debug_output.h"
#include "scenario_loader.h"

namespace radiocore {

std::string ScenarioPlace(const std::string& libraryFolder) {
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("NETUI_SCENARIO"); path && *path)
        return path;
    return libraryFolder + "/scenario/default.json";
}

Scenario LoadScenarioOrEmpty(const std::string& path) {
    ScenarioResult result = LoadScenarioFile(path);
    if (result.scenario)
        return std::move(*result.scenario);
    plat::ReportProblem(result.error.Message() + "; the simulated adapter starts with no networks in range");
    return Scenario{};
}

LibraryInstance::LibraryInstance(const std::string& libraryFolder)
    : m_simulator(std::make_unique<Simulator>(LoadScenarioOrEmpty(ScenarioPlace(libraryFolder)))) {
    std::string error;
    const auto path = ControlSocketPath(&error);
    if (path) {
        // The handler keeps this pointer, so the instance must stay at its address as long as the
        // server runs.
        auto server = std::make_unique<ControlServer>(
            [this](std::string_view line) { return ExecuteControlCommand(*m_simulator, line); });
        if (server->Start(*path, &error))
            m_control = std::move(server);
    }
    // Both ways to fail, no socket path and a failed start, leave their reason in the same error
    // string.
    if (!m_control)
        plat::ReportProblem(error + "; the simulator runs without its control socket");
}

}  // namespace radiocore
