/*
 * Sends requests to systemd through sd-bus and turns their failures into Windows codes. Connect
 * must succeed first, since the other requests use the connection it opens. Each request keeps
 * sd-bus's error and reply in local guards that free them on return, and answers with the errno,
 * the error name and whether the reply was unreadable. ErrorFromBus maps the name and errno to a
 * code. Output parameters are written only on success.
 */
#include "platform/sys/systemd_bus.h"

#include <systemd/sd-bus.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/sys/service_manager.h"

namespace plat::systemd {
namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerInterface = "org.freedesktop.systemd1.Manager";

// What both service managers read the same way.
constexpr std::pair<std::string_view, DWORD> kSharedNames[] = {
    {"org.freedesktop.systemd1.NoSuchUnit", ERROR_SERVICE_DOES_NOT_EXIST},
    {"org.freedesktop.systemd1.LoadFailed", ERROR_SERVICE_DOES_NOT_EXIST},
    {"org.freedesktop.systemd1.UnitMasked", ERROR_SERVICE_DISABLED},
    {"org.freedesktop.DBus.Error.AccessDenied", ERROR_ACCESS_DENIED},
    {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", ERROR_ACCESS_DENIED},
    {"org.freedesktop.DBus.Error.ServiceUnknown", RPC_S_SERVER_UNAVAILABLE},
};
// The last two rows mean that the bus socket is missing or has no listener, hence an unavailable
// server and not a missing service.
constexpr std::pair<int, DWORD> kSharedErrnos[] = {
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, RPC_S_SERVER_UNAVAILABLE},
    {ECONNREFUSED, RPC_S_SERVER_UNAVAILABLE},
};

// sd-bus's error and message objects, released on every path.
struct BusError {
    // Must start out as the null error, because the destructor frees it even when no call has
    // filled it.
    sd_bus_error value = SD_BUS_ERROR_NULL;
    BusError() = default;
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    ~BusError() { sd_bus_error_free(&value); }

    // The result of a call that answered `r`.
    BusResult Result(int r) const {
        if (r >= 0)
            return {};
        // A failure without a name gives empty text, which leaves the errno to decide in
        // ErrorFromBus.
        return BusResult{r, value.name != nullptr ? value.name : "", false};
    }
};

struct BusMessage {
    sd_bus_message* value = nullptr;
    BusMessage() = default;
    BusMessage(const BusMessage&) = delete;
    BusMessage& operator=(const BusMessage&) = delete;
    ~BusMessage() { sd_bus_message_unref(value); }
};

// A reply that did not read: the errno of the read, if any, and no error name.
BusResult BadReply(int r) {
    // A read may answer 0 at the end of a message, or succeed with a null path; neither is an
    // errno, so both are stored as 0.
    return BusResult{r < 0 ? r : 0, "", true};
}

template <class Key>
const DWORD* Find(std::span<const std::pair<Key, DWORD>> table, const Key& key) {
    // The first row with the key wins. The answer is a pointer so that null can mean "not listed"
    // whatever the codes are.
    for (const auto& [k, code] : table)
        if (k == key)
            return &code;
    return nullptr;
}

}  // namespace

bool HasUnitSuffix(std::string_view name) {
    static constexpr std::array<std::string_view, 11> kSuffixes = {
        ".service", ".socket", ".target", ".timer", ".mount", ".automount",
        ".swap",    ".path",   ".slice",  ".scope", ".device"};
    // The name must be longer than the suffix, so ".service" alone is refused while "web.socket"
    // passes. Case counts.
    for (std::string_view suffix : kSuffixes)
        if (name.size() > suffix.size() && name.ends_with(suffix))
            return true;
    return false;
}

DWORD ErrorFromBus(std::string_view errorName, int negativeErrno, const BusErrorTable& table) {
    // The caller's table comes before the shared one, so it can override a shared row, and names
    // come before errnos because they say more.
    if (const DWORD* code = Find<std::string_view>(table.names, errorName))
        return *code;
    if (const DWORD* code = Find<std::string_view>(kSharedNames, errorName))
        return *code;
    // With the flag set, an unlisted name with -EACCES ends as ERROR_GEN_FAILURE; without the
    // flag, the shared rows can still make it ERROR_ACCESS_DENIED.
    if (!table.errnoOnlyWithoutName || errorName.empty()) {
        const int error = -negativeErrno;
        if (const DWORD* code = Find<int>(table.errnos, error))
            return *code;
        if (const DWORD* code = Find<int>(kSharedErrnos, error))
            return *code;
    }
    return ERROR_GEN_FAILURE;
}

// The source is left null, so its destructor does not release the connection that moved here.
SystemBus::SystemBus(SystemBus&& other) noexcept : m_bus(std::exchange(other.m_bus, nullptr)) {}

SystemBus& SystemBus::operator=(SystemBus&& other) noexcept {
    // Without this test a move onto itself would close the connection it is meant to keep.
    if (this != &other) {
        Close();
        m_bus = std::exchange(other.m_bus, nullptr);
    }
    return *this;
}

SystemBus::~SystemBus() {
    Close();
}

void SystemBus::Close() {
    // Sends what is still queued before closing. Null is accepted, so Close also works on a bus
    // that was never connected, and clearing the pointer prevents a second release.
    sd_bus_flush_close_unref(m_bus);
    m_bus = nullptr;
}

BusResult SystemBus::Connect() {
    // The old connection goes first, so a failed reconnect leaves none at all.
    Close();
    const int r = sd_bus_open_system(&m_bus);
    if (r < 0) {
        m_bus = nullptr;
        return BusResult{r, "", false};
    }
    return {};
}

BusResult SystemBus::PingManager() {
    BusError error;
    BusMessage reply;
    // Ping is part of the standard Peer interface and takes no arguments, so it shows that systemd
    // answers without touching any unit.
    const int r = sd_bus_call_method(m_bus, kDestination, kManagerPath, "org.freedesktop.DBus.Peer", "Ping",
                                     &error.value, &reply.value, "");
    return error.Result(r);
}

BusResult SystemBus::LoadUnit(const std::string& unitName, std::string& objectPath) {
    BusError error;
    BusMessage reply;
    int r = sd_bus_call_method(m_bus, kDestination, kManagerPath, kManagerInterface, "LoadUnit", &error.value,
                               &reply.value, "s", unitName.c_str());
    if (r < 0)
        return error.Result(r);
    const char* path = nullptr;
    // The path read here points into the reply and must be copied before the guard releases the
    // message.
    r = sd_bus_message_read(reply.value, "o", &path);
    if (r <= 0 || path == nullptr)
        return BadReply(r);
    objectPath = path;
    return {};
}

BusResult SystemBus::GetString(const std::string& path, const char* interface, const char* property,
                               std::string& out) {
    BusError error;
    char* text = nullptr;
    const int r = sd_bus_get_property_string(m_bus, kDestination, path.c_str(), interface, property,
                                             &error.value, &text);
    if (r < 0)
        return error.Result(r);
    out = text != nullptr ? text : "";
    // sd-bus allocated the text for the caller, so it is freed once copied.
    std::free(text);
    return {};
}

BusResult SystemBus::GetUint64(const std::string& path, const char* interface, const char* property,
                               std::uint64_t& out) {
    BusError error;
    std::uint64_t value = 0;
    // The 't' demands an unsigned 64-bit property; one of another type fails and `out` keeps its
    // value.
    const int r = sd_bus_get_property_trivial(m_bus, kDestination, path.c_str(), interface, property,
                                              &error.value, 't', &value);
    if (r < 0)
        return error.Result(r);
    out = value;
    return {};
}

BusResult SystemBus::GetStrings(const std::string& path, const char* interface, const char* property,
                                std::vector<std::string>& out) {
    BusError error;
    char** list = nullptr;
    const int r =
        sd_bus_get_property_strv(m_bus, kDestination, path.c_str(), interface, property, &error.value, &list);
    if (r < 0)
        return error.Result(r);
    out.clear();
    // The list ends with a null entry and may itself be null when empty. Each string and the array
    // are separate allocations, so all are freed one by one.
    for (char** item = list; item != nullptr && *item != nullptr; ++item) {
        out.emplace_back(*item);
        std::free(*item);
    }
    std::free(static_cast<void*>(list));
    return {};
}

BusResult SystemBus::GetJob(const std::string& unitPath, std::uint32_t& jobId, std::string& jobPath) {
    BusError error;
    BusMessage job;
    int r = sd_bus_get_property(m_bus, kDestination, unitPath.c_str(), kUnitInterface, "Job", &error.value,
                                &job.value, "(uo)");
    if (r < 0)
        return error.Result(r);
    std::uint32_t id = 0;
    const char* path = nullptr;
    // For a unit with no queued job systemd answers id 0 and the path "/", so the id is what tells
    // whether there is a job.
    r = sd_bus_message_read(job.value, "(uo)", &id, &path);
    if (r < 0)
        return BadReply(r);
    // An answer with nothing in it names no job.
    jobId = path != nullptr ? id : 0;
    jobPath = path != nullptr ? path : "";
    return {};
}

BusResult SystemBus::StartUnit(const std::string& unitName) {
    return CallUnitJob("StartUnit", unitName);
}

BusResult SystemBus::StopUnit(const std::string& unitName) {
    return CallUnitJob("StopUnit", unitName);
}

BusResult SystemBus::CallUnitJob(const char* method, const std::string& unitName) {
    BusError error;
    BusMessage reply;
    // "replace" lets this job displace a conflicting one already queued. Success means that the
    // job was queued, not that the unit has started or stopped; the job path in the reply is
    // dropped, so progress has to be followed through the unit's properties.
    const int r = sd_bus_call_method(m_bus, kDestination, kManagerPath, kManagerInterface, method,
                                     &error.value, &reply.value, "ss", unitName.c_str(), "replace");
    return error.Result(r);
}

}  // namespace plat::systemd
