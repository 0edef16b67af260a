// One simulated world with its kernel object: the in-process control surface for tests and the
// engine behind the library and the control socket.
#pragma once

#include <cstdint>
#include <string>

#include "link_machine.h"
#include "profile_store.h"
#include "radio_core_kernel.h"
#include "scenario.h"
#include "sim_core.h"
#include "simulated_service.h"
#include "wps_session.h"

namespace radiocore {

// The outcome of a change of the world: ok, or why it did not apply.
struct ControlResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static ControlResult Failed(std::string why) { return ControlResult{false, std::move(why)}; }
};

class Simulator {
public:
    explicit Simulator(const Scenario& scenario);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    IWirelessKernel& Kernel() { return m_kernel; }

    // Changes of the world, as a person at the desk would make them.
    ControlResult Plug();
    ControlResult Unplug();
    ControlResult PressWpsButton();
    ControlResult CancelWpsButton();
    ControlResult AddNetwork(const NetworkSpec& network);
    ControlResult RemoveNetwork(const MacAddress& bssid);
    ControlResult SetSignal(const MacAddress& bssid, int percent);
    ControlResult DropLink();
    ControlResult SetInternet(bool on);

    // The service "WS" + product name.
    SimulatedService& Service() { return m_service; }

    // A one-line JSON summary of the world (the control tool's "status").
    std::string StatusJson();

    // Waits until every notification and step due now has been delivered.
    void WaitIdle() { m_core.queue.Drain(); }
    std::uint64_t WakeUps() const { return m_core.queue.WakeUps(); }
    std::size_t ReceiverCount() const { return m_core.receivers.Count(); }

private:
    SimCore m_core;
    ProfileStore m_profiles;
    LinkMachine m_link;
    WpsSessions m_wps;
    RadioCoreKernel m_kernel;
    SimulatedService m_service;
};

}  // namespace radiocore
