// systemd's manager over the system bus (sd-bus): the connection, the unit and job queries, start
// and stop, and how a failed request reads as a Windows error code. The service managers build on
// these; each keeps its own table of the error names and errnos it tells apart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sys/win_types.h"

struct sd_bus;

namespace plat::systemd {

inline constexpr const char* kUnitInterface = "org.freedesktop.systemd1.Unit";
inline constexpr const char* kServiceInterface = "org.freedesktop.systemd1.Service";
inline constexpr const char* kJobInterface = "org.freedesktop.systemd1.Job";

inline constexpr std::string_view kServiceSuffix = ".service";

// True when `name` ends in one of systemd's unit type suffixes (".service", ".socket", ...) after
// at least one character of its own.
bool HasUnitSuffix(std::string_view name);

// How a request ended: 0 or the negative errno sd-bus answered, with the D-Bus error name of a
// refused call ("" for a local failure). `badReply`: the call went through but its answer did not
// read as expected.
struct BusResult {
    int negativeErrno = 0;
    std::string errorName;
    bool badReply = false;

    bool ok() const { return negativeErrno >= 0 && !badReply; }
};

// A caller's reading of failures as error codes. The error name is looked up in `names` and then
// in the names both managers agree on; then (always, or only for a failure without a name when
// `errnoOnlyWithoutName`) the errno in `errnos` and in the shared errnos; ERROR_GEN_FAILURE else.
struct BusErrorTable {
    std::span<const std::pair<std::string_view, DWORD>> names;
    std::span<const std::pair<int, DWORD>> errnos;
    bool errnoOnlyWithoutName = false;
};

DWORD ErrorFromBus(std::string_view errorName, int negativeErrno, const BusErrorTable& table);
inline DWORD ErrorFromBus(const BusResult& result, const BusErrorTable& table) {
    return ErrorFromBus(result.errorName, result.negativeErrno, table);
}

// One connection to the system bus, closed (flushed first) when the object goes. Not thread-safe:
// one owner uses it at a time.
class SystemBus {
public:
    SystemBus() = default;
    SystemBus(SystemBus&& other) noexcept;
    SystemBus& operator=(SystemBus&& other) noexcept;
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;
    ~SystemBus();

    // Opens a new connection in place of any earlier one.
    BusResult Connect();
    bool IsConnected() const { return m_bus != nullptr; }
    void Close();

    // A bus may answer without systemd on it: this asks the manager itself.
    BusResult PingManager();
    // The object path of a unit, loading it if systemd has not yet.
    BusResult LoadUnit(const std::string& unitName, std::string& objectPath);
    // Properties of an object; `out` is left untouched on failure.
    BusResult GetString(const std::string& path, const char* interface, const char* property,
                        std::string& out);
    BusResult GetUint64(const std::string& path, const char* interface, const char* property,
                        std::uint64_t& out);
    BusResult GetStrings(const std::string& path, const char* interface, const char* property,
                         std::vector<std::string>& out);
    // The unit's queued job: id 0 and an empty path when none.
    BusResult GetJob(const std::string& unitPath, std::uint32_t& jobId, std::string& jobPath);
    // Queues a start or stop job for the unit, replacing a conflicting one.
    BusResult StartUnit(const std::string& unitName);
    BusResult StopUnit(const std::string& unitName);

private:
    BusResult CallUnitJob(const char* method, const std::string& unitName);

    sd_bus* m_bus = nullptr;
};

}  // namespace plat::systemd
