/*
 * Translates the service-manager operations into Win32 service calls. Handles cross the interface
 * as integers and are cast back to SC_HANDLE for each call, and status records are cut down to the
 * four fields the commands read. A failure is returned as GetLastError, read straight after the
 * failing call so that no other call can overwrite it. Nothing is remembered between calls, so the
 * caller owns a handle until it passes it to Close.
 */
#include "svcpilot/win32/win32_service_manager.h"

#include <windows.h>

namespace svcpilot {
namespace {

SC_HANDLE ToScHandle(Handle handle) {
    return reinterpret_cast<SC_HANDLE>(handle);
}
Handle FromScHandle(SC_HANDLE handle) {
    return reinterpret_cast<Handle>(handle);
}

ServiceStatus FromProcessStatus(const SERVICE_STATUS_PROCESS& s) {
    return ServiceStatus{s.dwCurrentState, s.dwWin32ExitCode, s.dwCheckPoint, s.dwWaitHint};
}

// The process heap buffer of one enumeration, released whichever way the enumeration ends.
class HeapBuffer {
public:
    // HeapAlloc without the exceptions flag reports failure as null, so users have to check get()
    // before use.
    explicit HeapBuffer(DWORD bytes) : data_(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes)) {}
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;
    ~HeapBuffer() {
        if (data_ != nullptr)
            HeapFree(GetProcessHeap(), 0, data_);
    }
    void* get() const { return data_; }

private:
    void* data_;
};

}  // namespace

std::uint32_t Win32ServiceManager::OpenManager(Handle& manager) {
    // The two nulls select the local machine and its default service database.
    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, access::kManagerAll);
    if (scm == nullptr)
        return GetLastError();
    manager = FromScHandle(scm);
    return error::kSuccess;
}

std::uint32_t Win32ServiceManager::OpenNamedService(Handle manager, const std::wstring& name,
                                                    std::uint32_t access, Handle& service) {
    SC_HANDLE handle = OpenServiceW(ToScHandle(manager), name.c_str(), access);
    if (handle == nullptr)
        return GetLastError();
    service = FromScHandle(handle);
    return error::kSuccess;
}

std::uint32_t Win32ServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
    SERVICE_STATUS_PROCESS ssp{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(ToScHandle(service), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&ssp),
                              sizeof ssp, &needed)) {
        return GetLastError();
    }
    status = FromProcessStatus(ssp);
    return error::kSuccess;
}

std::uint32_t Win32ServiceManager::RequestStart(Handle service) {
    if (!StartServiceW(ToScHandle(service), 0, nullptr))
        return GetLastError();
    return error::kSuccess;
}

std::uint32_t Win32ServiceManager::RequestStop(Handle service, ServiceStatus& status) {
    // SERVICE_STATUS is the head of SERVICE_STATUS_PROCESS: the manager's answer fills the same record.
    SERVICE_STATUS_PROCESS ssp{};
    if (!ControlService(ToScHandle(service), SERVICE_CONTROL_STOP, reinterpret_cast<SERVICE_STATUS*>(&ssp))) {
        return GetLastError();
    }
    // The fields that only the longer record has keep the zeros of the initialiser; the four
    // copied here lie in the shared head.
    status = FromProcessStatus(ssp);
    return error::kSuccess;
}

std::uint32_t Win32ServiceManager::ActiveDependents(Handle service, std::vector<std::wstring>& names) {
    // Cleared first, so a failure or a service without dependents leaves no old names.
    names.clear();
    DWORD needed = 0;
    DWORD count = 0;
    // Asked with an empty buffer first: success means there are none.
    if (EnumDependentServicesW(ToScHandle(service), SERVICE_ACTIVE, nullptr, 0, &needed, &count)) {
        return error::kSuccess;
    }
    if (DWORD err = GetLastError(); err != ERROR_MORE_DATA)
        return err;

    // The size is in bytes and covers the entries together with the name strings they point to.
    HeapBuffer buffer(needed);
    if (buffer.get() == nullptr)
        return error::kNotEnoughMemory;
    auto* entries = static_cast<ENUM_SERVICE_STATUSW*>(buffer.get());
    if (!EnumDependentServicesW(ToScHandle(service), SERVICE_ACTIVE, entries, needed, &needed, &count)) {
        return GetLastError();
    }
    // The name pointers lead into the buffer, so each name is copied before the buffer is freed on
    // return.
    for (DWORD i = 0; i < count; ++i) names.emplace_back(entries[i].lpServiceName);
    return error::kSuccess;
}

void Win32ServiceManager::Close(Handle handle) {
    CloseServiceHandle(ToScHandle(handle));
}

std::uint32_t Win32TickClock::TickCount() {
    // Wraps to 0 after about 49.7 days, so only differences between ticks are meaningful.
    return GetTickCount();
}

void Win32TickClock::SleepFor(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

}  // namespace svcpilot
