/*
 * Joins the simulator's parts behind one control surface: each change of the world goes to the
 * link or WPS part, and its bool and error text become a ControlResult. The parts share the core's
 * world, mutex and task queue, so their construction and shutdown order matters.
 */
#include "simulator.h"

#include <nlohmann/json.hpp>

#include "platform/sys/utf16.h"

namespace radiocore {

namespace {

ControlResult FromBool(bool ok, std::string error) {
    return ok ? ControlResult{} : ControlResult::Failed(std::move(error));
}

}  // namespace

Simulator::Simulator(const Scenario& scenario)
    : m_core(scenario),
      m_profiles(scenario),
      m_link(m_core, m_profiles),
      m_wps(m_core),
      m_kernel(m_core, m_link, m_wps, m_profiles),
      m_service("WS" + scenario.productName, scenario.service) {}

// Queued tasks capture pointers to parts such as m_wps, which are destroyed before m_core.
// Stopping the queue here ends its thread while they still exist; ~SimCore calls Stop again later.
Simulator::~Simulator() {
    m_core.queue.Stop();
}

ControlResult Simulator::Plug() {
    std::string error;
    const bool ok = m_link.Plug(&error);
    return FromBool(ok, error);
}

ControlResult Simulator::Unplug() {
    std::string error;
    const bool ok = m_link.Unplug(&error);
    // A refused unplug leaves a running WPS exchange alone. Abort takes the world mutex itself, so
    // it must not be held here.
    if (ok)
        m_wps.Abort();
    return FromBool(ok, error);
}

ControlResult Simulator::PressWpsButton() {
    std::string error;
    const bool ok = m_wps.PressButton(&error);
    return FromBool(ok, error);
}

ControlResult Simulator::CancelWpsButton() {
    std::string error;
    const bool ok = m_wps.CancelButton(&error);
    return FromBool(ok, error);
}

ControlResult Simulator::AddNetwork(const NetworkSpec& network) {
    std::string error;
    const bool ok = m_link.AddNetwork(network, &error);
    return FromBool(ok, error);
}

ControlResult Simulator::RemoveNetwork(const MacAddress& bssid) {
    std::string error;
    const bool ok = m_link.RemoveNetwork(bssid, &error);
    return FromBool(ok, error);
}

ControlResult Simulator::SetSignal(const MacAddress& bssid, int percent) {
    std::string error;
    const bool ok = m_link.SetSignal(bssid, percent, &error);
    return FromBool(ok, error);
}

ControlResult Simulator::DropLink() {
    std::string error;
    const bool ok = m_link.DropLink(&error);
    return FromBool(ok, error);
}

ControlResult Simulator::SetInternet(bool on) {
    m_link.SetInternet(on);
    return {};
}

std::string Simulator::StatusJson() {
    nlohmann::json status;
    {
        // Only the world fields need this mutex. The receiver count and service state are read
        // after its release, so the summary is not one atomic snapshot.
        std::lock_guard lock(m_core.mutex);
        const World& w = m_core.world;
        status["present"] = w.present;
        status["radio"] = w.radioOn;
        status["region"] = w.region;
        status["internet"] = w.internet;
        status["networks"] = w.networks.size();
        status["linked"] = w.link.associated ? nlohmann::json(w.link.network.ssid) : nlohmann::json(nullptr);
    }
    status["receivers"] = m_core.receivers.Count();
    status["service"] = {{"name", m_service.Name()}, {"state", ServiceStateName(m_service.State())}};
    return status.dump();
}

}  // namespace radiocore
