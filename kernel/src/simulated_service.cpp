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

SimulatedService::SimulatedService(std::string name, const ServiceSpec& spec) : m_name(std::move(name)) {
    ApplyLocked(spec);
}

void SimulatedService::ApplyLocked(const ServiceSpec& spec) {
    m_spec = spec;
    const std::uint64_t now = plat::CurrentClock().NowMs();
    m_started = spec.state == ServiceStartKind::Running || spec.state == ServiceStartKind::Starting;
    m_runningAtMs = spec.state == ServiceStartKind::Starting ? now + spec.startDelayMs : now;
}

void SimulatedService::Configure(const ServiceSpec& spec) {
    std::lock_guard lock(m_mutex);
    ApplyLocked(spec);
}

ServiceState SimulatedService::State() const {
    std::lock_guard lock(m_mutex);
    if (!m_started)
        return ServiceState::Stopped;
    return plat::CurrentClock().NowMs() >= m_runningAtMs ? ServiceState::Running : ServiceState::StartPending;
}

bool SimulatedService::Start(std::string* error) {
    std::lock_guard lock(m_mutex);
    if (m_spec.state == ServiceStartKind::NeverRuns) {
        if (error)
            *error = "the service " + m_name + " cannot start";
        return false;
    }
    if (!m_started) {
        m_started = true;
        m_runningAtMs = plat::CurrentClock().NowMs() + m_spec.startDelayMs;
    }
    return true;
}

void SimulatedService::Stop() {
    std::lock_guard lock(m_mutex);
    m_started = false;
}

}  // namespace radiocore
