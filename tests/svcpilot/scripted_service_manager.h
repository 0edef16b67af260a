#pragma once
// A service manager and clock that play a script: the states, check points, wait hints and
// failures each service answers with, its dependents, and a virtual clock that sleeps advance.
// Every call is logged so that tests can check waits, rights and the closing of handles.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "svcpilot/service_manager.h"

namespace svcpilot::testing {

// Keeps what the commands print.
struct CapturedConsole final : Console {
    std::string text;
    void Print(const std::string& line) override { text += line; }
};

// One answer to a status query: a status, or the error the query fails with.
struct Poll {
    ServiceStatus status;
    std::uint32_t error = 0;
};

Poll State(std::uint32_t state, std::uint32_t checkPoint = 0, std::uint32_t waitHint = 0,
           std::uint32_t exitCode = 0);
Poll QueryFails(std::uint32_t error);

struct ScriptedService {
    std::uint32_t openError = 0;
    // Answers to successive queries; the last one repeats.
    std::deque<Poll> polls;
    std::uint32_t startError = 0;
    std::deque<Poll> pollsAfterStart;  // replaces `polls` when a start request succeeds
    std::uint32_t stopError = 0;
    ServiceStatus stopAnswer;         // what the stop control answers with
    std::deque<Poll> pollsAfterStop;  // replaces `polls` when a stop request succeeds
    std::uint32_t enumError = 0;
    std::vector<std::wstring> dependents;
};

class ScriptedServiceManager final : public ServiceManager, public TickClock {
public:
    std::uint32_t managerError = 0;
    std::uint32_t queryCostMs = 0;  // virtual time every query takes
    std::map<std::wstring, ScriptedService> services;
    std::vector<std::string> log;

    explicit ScriptedServiceManager(std::uint32_t startTick = 100000) : now_(startTick) {}

    std::uint32_t OpenManager(Handle& manager) override;
    std::uint32_t OpenNamedService(Handle manager, const std::wstring& name, std::uint32_t access,
                                   Handle& service) override;
    std::uint32_t QueryStatus(Handle service, ServiceStatus& status) override;
    std::uint32_t RequestStart(Handle service) override;
    std::uint32_t RequestStop(Handle service, ServiceStatus& status) override;
    std::uint32_t ActiveDependents(Handle service, std::vector<std::wstring>& names) override;
    void Close(Handle handle) override;

    std::uint32_t TickCount() override { return now_; }
    void SleepFor(std::uint32_t milliseconds) override;

    // Log entries that start with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const;
    std::size_t OpenHandleCount() const { return open_.size(); }
    std::uint32_t Elapsed() const { return now_ - start_; }

private:
    static constexpr Handle kManager = 1;
    std::string NameOf(Handle handle) const;

    std::uint32_t now_;
    std::uint32_t start_ = now_;
    Handle next_ = kManager + 1;
    std::map<Handle, std::wstring> open_;
};

}  // namespace svcpilot::testing
