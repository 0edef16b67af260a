/*
 * Models a service whose state is worked out on request from a started flag and a completion time,
 * so no timer or thread moves it forward. Configuring, starting and stopping write those two
 * values under the object's own mutex, and each query compares them with the simulated clock.
 */
#include "simulated_service.h"

#include "platform/sys/clock.h"

namespace radiocore {

const char* ServiceStateName(ServiceState state) {
    switch (state) {
        case ServiceState::Stopped:
            return "stopped";
        case ServiceState::StartPending:
            return "start-pending";
        case ServiceState::Running:
            return "running";
    }
    return "?";
}

SimulatedService::SimulatedService(std::string name, const ServiceSpec& behaviour) : m_name(std::move(name)) {
    ApplyLocked(behaviour);
}

void SimulatedService::ApplyLocked(const ServiceSpec& behaviour) {
    m_behaviour = behaviour;
    const std::uint64_t now = plat::CurrentClock().NowMs();
    m_started = behaviour.state == ServiceStartKind::Running || behaviour.state == ServiceStartKind::Starting;
    // With the clock at 5000 and a delay of 2000, Starting gives 7000; Running gives 5000 and so
    // counts as complete at once.
    m_runningAtMs = behaviour.state == ServiceStartKind::Starting ? now + behaviour.startDelayMs : now;
}

void SimulatedService::Configure(const ServiceSpec& behaviour) {
    std::lock_guard lock(m_mutex);
    ApplyLocked(behaviour);
}

ServiceState SimulatedService::State() const {
    std::lock_guard lock(m_mutex);
    if (!m_started)
        return ServiceState::Stopped;
    return plat::CurrentClock().NowMs() >= m_runningAtMs ? ServiceState::Running : ServiceState::StartPending;
}

bool SimulatedService::Start(std::string* error) {
    std::lock_guard lock(m_mutex);
    if (m_behaviour.state == ServiceStartKind::NeverRuns) {
        if (error)
            *error = "the service " + m_name + " cannot start";
        return false;
    }
    // A repeated start must leave the first deadline alone, or a polling caller would keep pushing
    // it back.
    if (!m_started) {
        m_started = true;
        m_runningAtMs = plat::CurrentClock().NowMs() + m_behaviour.startDelayMs;
    }
    return true;
}

void SimulatedService::Stop() {
    std::lock_guard lock(m_mutex);
    m_started = false;
}

}  // namespace radiocore
