/*
 * Plays each service's script back to the commands under test and records what they call. A call
 * through the manager interface first logs itself, then finds its service by way of the handle in
 * `open_`, and returns the scripted error or the scripted answer. Successful start and stop
 * requests swap the queue of polls that later queries consume. Queries and sleeps move the virtual
 * clock forward, so long waits cost no real time. A service handle has to come from
 * OpenNamedService and still be open, since the map lookup throws otherwise.
 */
#include "scripted_service_manager.h"

#include <cstdio>

namespace svcpilot::testing {
namespace {

// Turns every wide character into one char, so only ASCII names appear in the log as they were
// written.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Upper-case digits without leading zeros, as in "0xF01FF"; the tests compare this spelling. The
// longest result, "0x" with eight digits and the end mark, takes 11 of the 16 bytes.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

Poll State(std::uint32_t state, std::uint32_t checkPoint, std::uint32_t waitHint, std::uint32_t exitCode) {
    return Poll{ServiceStatus{state, exitCode, checkPoint, waitHint}, 0};
}

Poll QueryFails(std::uint32_t error) {
    return Poll{ServiceStatus{}, error};
}

std::uint32_t ScriptedServiceManager::OpenManager(Handle& manager) {
    log.push_back("OpenManager " + Hex(access::kManagerAll));
    if (managerError != 0)
        return managerError;
    manager = kManager;
    open_[kManager] = L"manager";
    return 0;
}

std::uint32_t ScriptedServiceManager::OpenNamedService(Handle manager, const std::wstring& name,
                                                       std::uint32_t access, Handle& service) {
    log.push_back("Open " + Narrow(name) + " " + Hex(access));
    if (manager != kManager || open_.count(kManager) == 0)
        return error::kInvalidName;
    auto it = services.find(name);
    if (it == services.end())
        return error::kServiceDoesNotExist;
    if (it->second.openError != 0)
        return it->second.openError;
    // Handle numbers only count up and are not given out again, so a closed handle cannot come to
    // mean another service.
    service = next_++;
    open_[service] = name;
    return 0;
}

// An unknown handle becomes "<closed>" instead of an exception, so a second Close of the same
// handle is visible in the log.
std::string ScriptedServiceManager::NameOf(Handle handle) const {
    auto it = open_.find(handle);
    return it == open_.end() ? std::string("<closed>") : Narrow(it->second);
}

std::uint32_t ScriptedServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
    log.push_back("Query " + NameOf(service));
    // The cost is charged before the answer is looked at, so failing queries take time too.
    now_ += queryCostMs;
    auto& polls = services.at(open_.at(service)).polls;
    // Copied, because pop_front() destroys the entry. `polls` must hold at least one entry here:
    // front() of an empty deque is undefined.
    const Poll poll = polls.front();
    if (polls.size() > 1)
        polls.pop_front();
    if (poll.error != 0)
        return poll.error;
    status = poll.status;
    return 0;
}

std::uint32_t ScriptedServiceManager::RequestStart(Handle service) {
    log.push_back("Start " + NameOf(service));
    ScriptedService& s = services.at(open_.at(service));
    if (s.startError != 0)
        return s.startError;
    // With no follow-up script the current polls simply go on.
    if (!s.pollsAfterStart.empty())
        s.polls = s.pollsAfterStart;
    return 0;
}

std::uint32_t ScriptedServiceManager::RequestStop(Handle service, ServiceStatus& status) {
    log.push_back("Stop " + NameOf(service));
    ScriptedService& s = services.at(open_.at(service));
    if (s.stopError != 0)
        return s.stopError;
    status = s.stopAnswer;
    if (!s.pollsAfterStop.empty())
        s.polls = s.pollsAfterStop;
    return 0;
}

std::uint32_t ScriptedServiceManager::ActiveDependents(Handle service, std::vector<std::wstring>& names) {
    log.push_back("Dependents " + NameOf(service));
    const ScriptedService& s = services.at(open_.at(service));
    if (s.enumError != 0)
        return s.enumError;
    names = s.dependents;
    return 0;
}

void ScriptedServiceManager::Close(Handle handle) {
    log.push_back("Close " + NameOf(handle));
    open_.erase(handle);
}

void ScriptedServiceManager::SleepFor(std::uint32_t milliseconds) {
    log.push_back("Sleep " + std::to_string(milliseconds));
    now_ += milliseconds;
}

std::vector<std::string> ScriptedServiceManager::Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log) {
        // rfind() from position 0 tests the start of the entry only. "Open" therefore matches
        // "OpenManager ..." as well as "Open Svc ...".
        if (entry.rfind(prefix, 0) == 0)
            found.push_back(entry);
    }
    return found;
}

}  // namespace svcpilot::testing
