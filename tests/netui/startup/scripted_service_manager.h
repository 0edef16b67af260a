// A service manager that plays a script: the states the service reports before and after a start,
// and the results of the open and start calls. It counts every call and checks that each open
// handle is closed.
#pragma once

#include <vector>

#include "platform/sys/service_manager.h"

namespace startuptest {

// Hands out two fixed handle values, 1 for the manager and 2 for the service, and refuses calls
// that bring the wrong one. A test fills in the scripts and results, runs the code under test, and
// then reads the counters. A successful start switches the queries from the first script to the
// second. Nothing is locked, so one thread has to make all the calls.
class ScriptedServiceManager final : public plat::IServiceManager {
public:
    // States answered query by query; the last one repeats.
    std::vector<plat::DWORD> statesBeforeStart{plat::SERVICE_RUNNING};
    std::vector<plat::DWORD> statesAfterStart{plat::SERVICE_RUNNING};
    plat::LSTATUS openManagerResult = plat::ERROR_SUCCESS;
    plat::LSTATUS openServiceResult = plat::ERROR_SUCCESS;
    plat::LSTATUS startResult = plat::ERROR_SUCCESS;
    std::u16string knownName = u"WSKRA4400";

    int managerOpens = 0;
    int serviceOpens = 0;
    int queries = 0;
    int queriesAfterStart = 0;
    int starts = 0;
    int openHandles = 0;
    plat::DWORD lastManagerAccess = 0;
    plat::DWORD lastServiceAccess = 0;

    plat::LSTATUS OpenSCManager(plat::DWORD access, plat::SC_HANDLE& manager) override {
        ++managerOpens;
        lastManagerAccess = access;
        // The call is counted before the result is looked at, so failed attempts show up in the
        // counter too.
        if (openManagerResult != plat::ERROR_SUCCESS)
            return openManagerResult;
        ++openHandles;
        manager = 1;
        return plat::ERROR_SUCCESS;
    }
    plat::LSTATUS OpenService(plat::SC_HANDLE manager, std::u16string_view name, plat::DWORD access,
                              plat::SC_HANDLE& service) override {
        ++serviceOpens;
        lastServiceAccess = access;
        if (manager != 1)
            return plat::ERROR_INVALID_HANDLE;
        if (openServiceResult != plat::ERROR_SUCCESS)
            return openServiceResult;
        // The comparison is exact, including upper and lower case.
        if (name != knownName)
            return plat::ERROR_SERVICE_DOES_NOT_EXIST;
        ++openHandles;
        service = 2;
        return plat::ERROR_SUCCESS;
    }
    plat::LSTATUS QueryServiceStatus(plat::SC_HANDLE service, plat::SERVICE_STATUS& status) override {
        if (service != 2)
            return plat::ERROR_INVALID_HANDLE;
        // Each script has its own index, so the second one begins at its first state however many
        // queries came before the start.
        const std::vector<plat::DWORD>& script = m_started ? statesAfterStart : statesBeforeStart;
        int& index = m_started ? queriesAfterStart : m_queriesBeforeStart;
        // With three states the fifth query has index 4 and is held at index 2. A script needs at
        // least one state, since size() - 1 wraps around on an empty one.
        status.dwCurrentState =
            script[std::min<std::size_t>(static_cast<std::size_t>(index), script.size() - 1)];
        ++index;
        ++queries;
        return plat::ERROR_SUCCESS;
    }
    plat::LSTATUS StartService(plat::SC_HANDLE service) override {
        ++starts;
        if (service != 2)
            return plat::ERROR_INVALID_HANDLE;
        // Other results, ERROR_SERVICE_ALREADY_RUNNING included, leave the first script in use.
        if (startResult == plat::ERROR_SUCCESS)
            m_started = true;
        return startResult;
    }
    void CloseServiceHandle(plat::SC_HANDLE handle) override {
        // A second close of the same handle takes the balance below zero, so comparing with 0 can
        // reveal that as well as a leak.
        if (handle == 1 || handle == 2)
            --openHandles;
    }

private:
    bool m_started = false;
    int m_queriesBeforeStart = 0;
};

}  // namespace startuptest
