// The service "WS" + product name as the simulated world has it. Its state follows the clock: a
// started service that needs time reports start-pending until its delay has passed.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "scenario.h"

namespace radiocore {

enum class ServiceState { Stopped, StartPending, Running };

const char* ServiceStateName(ServiceState state);  // "stopped", "start-pending", "running"

class SimulatedService {
public:
    SimulatedService(std::string name, const ServiceSpec& behaviour);

    const std::string& Name() const { return m_name; }
    ServiceState State() const;

    // Starts the service. False (with the reason) when it can never run; starting a running or
    // start-pending service changes nothing and succeeds.
    bool Start(std::string* error);
    void Stop();

    // Replaces the behaviour, as a scenario would set it, from now on.
    void Configure(const ServiceSpec& behaviour);

private:
    void ApplyLocked(const ServiceSpec& behaviour);

    const std::string m_name;
    mutable std::mutex m_mutex;
    ServiceSpec m_behaviour;
    bool m_started = false;
    std::uint64_t m_runningAtMs = 0;  // clock time when a start completes
};

}  // namespace radiocore
