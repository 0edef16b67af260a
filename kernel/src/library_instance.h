// The library's one world: the scenario from its place, the simulator, and the control socket.
#pragma once

#include <memory>
#include <string>

#include "control_server.h"
#include "simulator.h"

namespace radiocore {

// Where the scenario comes from: the setting NETUI_SCENARIO (a file path), else the embedded
// default "scenario/default.json" next to the library.
std::string ScenarioPlace(const std::string& libraryFolder);

// The scenario at `path`; a missing or refused file is reported on the debugger channel and the
// world starts with the adapter and an empty neighbourhood.
Scenario LoadScenarioOrEmpty(const std::string& path);

class LibraryInstance {
public:
    explicit LibraryInstance(const std::string& libraryFolder);

    IWirelessKernel& Kernel() { return m_simulator->Kernel(); }
    Simulator& World() { return *m_simulator; }

private:
    std::unique_ptr<Simulator> m_simulator;
    std::unique_ptr<ControlServer> m_control;  // destroyed first: it calls into the simulator
};

}  // namespace radiocore
