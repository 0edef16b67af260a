#include "svcpilot/linux/systemd_service_manager.h"

#include "svcpilot/linux/unit_status.h"
#include "svcpilot/linux/wide_text.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <ctime>

namespace svcpilot {
namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerInterface = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnitInterface = "org.freedesktop.systemd1.Unit";

// sd-bus's error and message objects, released on every path.
struct BusError {
  sd_bus_error value = SD_BUS_ERROR_NULL;
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&value); }
  std::uint32_t Code(int r) const { return ErrorFromBus(value.name != nullptr ? value.name : "", r); }
};

struct BusMessage {
  sd_bus_message* value = nullptr;
  BusMessage() = default;
  BusMessage(const BusMessage&) = delete;
  BusMessage& operator=(const BusMessage&) = delete;
  ~BusMessage() { sd_bus_message_unref(value); }
};

std::uint64_t MonotonicMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

std::uint32_t ReadString(sd_bus* bus, const std::string& path, const char* interface, const char* property,
                         std::string& out) {
  BusError err;
  char* text = nullptr;
  int r = sd_bus_get_property_string(bus, kDestination, path.c_str(), interface, property, &err.value, &text);
  if (r < 0) return err.Code(r);
  out = text;
  std::free(text);
  return error::kSuccess;
}

}  // namespace

SystemdServiceManager::~SystemdServiceManager() { sd_bus_flush_close_unref(bus_); }

std::uint32_t SystemdServiceManager::OpenManager(Handle& manager) {
  sd_bus* bus = nullptr;
  int r = sd_bus_open_system(&bus);
  if (r < 0) return ErrorFromBus("", r);
  // The bus may answer without systemd on it: ask the manager itself.
  BusError err;
  BusMessage reply;
  r = sd_bus_call_method(bus, kDestination, kManagerPath, "org.freedesktop.DBus.Peer", "Ping", &err.value,
                         &reply.value, "");
  if (r < 0) {
    sd_bus_flush_close_unref(bus);
    return err.Code(r);
  }
  sd_bus_flush_close_unref(bus_);
  bus_ = bus;
  manager = kManagerHandle;
  return error::kSuccess;
}

std::uint32_t SystemdServiceManager::OpenNamedService(Handle manager, const std::wstring& name, std::uint32_t,
                                                      Handle& service) {
  // Rights are decided by the bus policy on each request, not when the unit is opened.
  if (manager != kManagerHandle || bus_ == nullptr) return error::kInvalidName;
  Unit unit{UnitNameFor(Utf8FromWide(name)), {}};

  BusError err;
  BusMessage reply;
  int r = sd_bus_call_method(bus_, kDestination, kManagerPath, kManagerInterface, "LoadUnit", &err.value,
                             &reply.value, "s", unit.name.c_str());
  if (r < 0) return err.Code(r);
  const char* path = nullptr;
  r = sd_bus_message_read(reply.value, "o", &path);
  if (r < 0) return ErrorFromBus("", r);
  unit.objectPath = path;

  std::string loadState;
  if (std::uint32_t code = ReadString(bus_, unit.objectPath, kUnitInterface, "LoadState", loadState); code != 0) {
    return code;
  }
  if (loadState == "not-found") return error::kServiceDoesNotExist;

  service = nextHandle_++;
  units_.emplace(service, std::move(unit));
  return error::kSuccess;
}

const SystemdServiceManager::Unit* SystemdServiceManager::Find(Handle service) const {
  auto it = units_.find(service);
  return it == units_.end() ? nullptr : &it->second;
}

std::uint32_t SystemdServiceManager::Snapshot(const Unit& unit, UnitSnapshot& snapshot) {
  if (std::uint32_t code = ReadString(bus_, unit.objectPath, kUnitInterface, "ActiveState", snapshot.activeState);
      code != 0) {
    return code;
  }
  // Result lives on the type's own interface (Service, Socket, ...); units without one have none.
  std::string result;
  if (ReadString(bus_, unit.objectPath, "org.freedesktop.systemd1.Service", "Result", result) == 0) {
    snapshot.result = result;
  }

  BusError err;
  std::uint64_t changed = 0;
  int r = sd_bus_get_property_trivial(bus_, kDestination, unit.objectPath.c_str(), kUnitInterface,
                                      "StateChangeTimestampMonotonic", &err.value, 't', &changed);
  if (r < 0) return err.Code(r);
  const std::uint64_t now = MonotonicMicroseconds();
  snapshot.microsecondsSinceChange = now > changed ? now - changed : 0;

  BusError jobErr;
  BusMessage job;
  r = sd_bus_get_property(bus_, kDestination, unit.objectPath.c_str(), kUnitInterface, "Job", &jobErr.value,
                          &job.value, "(uo)");
  if (r < 0) return jobErr.Code(r);
  std::uint32_t jobId = 0;
  const char* jobPath = nullptr;
  r = sd_bus_message_read(job.value, "(uo)", &jobId, &jobPath);
  if (r < 0) return ErrorFromBus("", r);
  snapshot.jobType.clear();
  if (jobId != 0) {
    // A job that ends between the two reads simply leaves no type.
    ReadString(bus_, jobPath, "org.freedesktop.systemd1.Job", "JobType", snapshot.jobType);
  }
  return error::kSuccess;
}

std::uint32_t SystemdServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
  const Unit* unit = Find(service);
  if (unit == nullptr) return error::kInvalidName;
  UnitSnapshot snapshot;
  if (std::uint32_t code = Snapshot(*unit, snapshot); code != 0) return code;
  status = StatusFromUnit(snapshot);
  return error::kSuccess;
}

std::uint32_t SystemdServiceManager::CallManager(const char* method, const std::string& unitName) {
  BusError err;
  BusMessage reply;
  int r = sd_bus_call_method(bus_, kDestination, kManagerPath, kManagerInterface, method, &err.value, &reply.value,
                             "ss", unitName.c_str(), "replace");
  return r < 0 ? err.Code(r) : error::kSuccess;
}

std::uint32_t SystemdServiceManager::RequestStart(Handle service) {
  const Unit* unit = Find(service);
  if (unit == nullptr) return error::kInvalidName;
  return CallManager("StartUnit", unit->name);
}

std::uint32_t SystemdServiceManager::RequestStop(Handle service, ServiceStatus& status) {
  const Unit* unit = Find(service);
  if (unit == nullptr) return error::kInvalidName;
  ServiceStatus before;
  if (std::uint32_t code = QueryStatus(service, before); code != 0) return code;
  if (before.currentState == kServiceStopped) return error::kServiceNotActive;
  if (std::uint32_t code = CallManager("StopUnit", unit->name); code != 0) return code;
  return QueryStatus(service, status);
}

std::uint32_t SystemdServiceManager::ActiveDependents(Handle service, std::vector<std::wstring>& names) {
  names.clear();
  const Unit* unit = Find(service);
  if (unit == nullptr) return error::kInvalidName;
  // Units that need this one to run: RequiredBy= and BindsTo= seen from this side.
  for (const char* property : {"RequiredBy", "BoundBy"}) {
    BusError err;
    char** list = nullptr;
    int r = sd_bus_get_property_strv(bus_, kDestination, unit->objectPath.c_str(), kUnitInterface, property,
                                     &err.value, &list);
    if (r < 0) return err.Code(r);
    for (char** item = list; item != nullptr && *item != nullptr; ++item) {
      std::string dependent = *item;
      std::free(*item);
      if (!dependent.ends_with(".service")) continue;
      Handle handle = 0;
      if (OpenNamedService(kManagerHandle, WideFromUtf8(dependent), access::kDependentStopQuery, handle) != 0) continue;
      ServiceStatus status;
      const bool active = QueryStatus(handle, status) == 0 && status.currentState != kServiceStopped;
      Close(handle);
      if (active) names.push_back(WideFromUtf8(dependent));
    }
    std::free(static_cast<void*>(list));
  }
  return error::kSuccess;
}

void SystemdServiceManager::Close(Handle handle) {
  if (handle == kManagerHandle) {
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
    return;
  }
  units_.erase(handle);
}

}  // namespace svcpilot
