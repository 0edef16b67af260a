// A wireless kernel for unit tests: records the calls the program makes and does the registry
// work as the library does, through the privileged open (REG_OPTION_BACKUP_RESTORE) of the same
// store the program reads. Also a temporary registry store per test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "netui/support/app_globals.h"
#include "platform/sys/registry.h"
#include "platform/sys/utf16.h"
#include "radiocore/wireless_kernel.h"

namespace netui::test {

// One recorded call. Fields that an operation does not use stay empty or 0, and the defaulted
// comparison covers every field, so expected lists must follow the same rule.
struct KernelCall {
    std::string op;
    std::u16string key;
    std::u16string name;
    std::u16string text;
    std::uint32_t number = 0;
    std::uint32_t root = 0;

    bool operator==(const KernelCall&) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it to print calls when
// a comparison fails. The stream is set back to decimal after the root so that later numbers are
// not printed in hex.
inline void PrintTo(const KernelCall& call, std::ostream* out) {
    *out << call.op << "(" << plat::Utf16ToUtf8(call.key) << ", " << plat::Utf16ToUtf8(call.name) << ", "
         << plat::Utf16ToUtf8(call.text) << ", " << call.number << ", 0x" << std::hex << call.root << std::dec
         << ")";
}

// Only some operations leave a record: Initialize, the adapter and device getters, SetRegionDomain
// and the registry functions. The others just return a fixed answer, so an empty call list says
// nothing about them.
class FakeKernel final : public IWirelessKernel {
public:
    // The getters answer all zeros until a test fills these records.
    FakeKernel() {
        std::memset(&adapter, 0, sizeof adapter);
        std::memset(&device, 0, sizeof device);
    }

    // What the getters answer, and whether the access repair really repairs.
    AdapterInfo adapter;
    DeviceInfo device;
    // When false, a grant is still recorded and answered with 0, but the rights stay as they are.
    bool grantRepairs = true;
    // Affects SetRegistryString and SetRegistryDword, which share Write(); the delete functions do
    // not look at it.
    int registryResult = 0;   // answered by the registry writes instead of the store's code when not 0
    int deleteKeyResult = 0;  // answered by DeleteRegistryKey, without deleting, when not 0

    // Returns a copy made under the lock, so the caller can walk through it while other threads go
    // on recording.
    std::vector<KernelCall> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Filters the copy from Calls() and keeps the order of the calls, so back() is the latest one
    // of that kind.
    std::vector<KernelCall> CallsOf(const std::string& op) const {
        std::vector<KernelCall> found;
        for (const KernelCall& call : Calls()) {
            if (call.op == op)
                found.push_back(call);
        }
        return found;
    }
    // Drops the history only. The prepared answers and the store stay, which lets a test look at
    // its next step alone.
    void ClearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    // Record() always returns 0, so this line both notes the call and reports success. The getters
    // below end in the same way.
    int Initialize() override { return Record(Op("Initialize")); }
    int AddReceiver(INotificationReceiver*) override { return 0; }
    int RemoveReceiver(INotificationReceiver*) override { return 0; }
    int CheckConnectivity(int, int) override { return 0; }
    int ToggleRadio() override { return 1; }
    int GetAdapterInfo(AdapterInfo* info) override {
        *info = adapter;
        return Record(Op("GetAdapterInfo"));
    }
    int GetDeviceInfo(DeviceInfo* info) override {
        *info = device;
        return Record(Op("GetDeviceInfo"));
    }
    int GetLinkInfo(LinkInfo*) override { return 0; }
    int GetIpInfo(IpInfo*) override { return 0; }
    // Reports an empty list and leaves the site array untouched; count must not be null.
    int GetSiteSurveyList(SiteInfo*, int* count) override {
        *count = 0;
        return 0;
    }
    int SetRegionDomain(std::uint32_t region) override {
        KernelCall call = Op("SetRegionDomain");
        call.number = region;
        return Record(call);
    }
    int SiteSurvey(int) override { return 0; }
    int ConnectNetwork(const ConnectPar*) override { return 0; }
    int Disconnect() override { return 0; }
    int Reconnect(const char16_t*) override { return 0; }
    int GetDefaultProfile(ConnectPar*) override { return 0; }
    int BeginWpsSession() override { return 0; }
    int EndWpsSession() override { return 0; }
    int StartWps(WpsRequest) override { return 0; }
    int CancelWps() override { return 0; }
    std::uint32_t GetWpsStartTick() override { return 0; }
    int GetWpsApInfo(SiteInfo*) override { return 0; }
    int GetWpsProfile(ConnectPar*) override { return 0; }
    int GetWpsErrorInfo(WpsErrorInfo*, int*) override { return 1; }
    int GenerateWpsPin(char16_t*, int) override { return 0; }

    int SetRegistryString(const char16_t* key, const char16_t* name, const char16_t* text, std::uint32_t root,
                          int) override {
        // The call is recorded before its outcome is known, so a write that fails still appears in
        // Calls(). The root is only recorded: the store is always reached through
        // HKEY_LOCAL_MACHINE.
        Record({"SetRegistryString", key, name, text, 0, root});
        const std::u16string value(text);
        // The size is in bytes and includes the zero, so "255" is stored as (3 + 1) * 2 = 8 bytes.
        return Write(key, name, plat::REG_SZ, reinterpret_cast<const std::uint8_t*>(value.c_str()),
                     static_cast<plat::DWORD>((value.size() + 1) * sizeof(char16_t)));
    }
    int SetRegistryDword(const char16_t* key, const char16_t* name, std::uint32_t value, std::uint32_t root,
                         int) override {
        Record({"SetRegistryDword", key, name, u"", value, root});
        // The value is stored as its four bytes in memory, which is the form that ReadDwordValue
        // copies back.
        return Write(key, name, plat::REG_DWORD, reinterpret_cast<const std::uint8_t*>(&value), sizeof value);
    }
    int DeleteRegistryKey(const char16_t* key, std::uint32_t root, int) override {
        Record({"DeleteRegistryKey", key, u"", u"", 0, root});
        if (deleteKeyResult != 0)
            return deleteKeyResult;
        // The tree is deleted by its path below the machine root, so the handle is opened on the
        // root and not on the key that goes away.
        return WithRoot([&](plat::HKEY machine) { return plat::RegDeleteTreeW(machine, key); });
    }
    int DeleteRegistryValue(const char16_t* key, const char16_t* name, std::uint32_t root, int) override {
        Record({"DeleteRegistryValue", key, name, u"", 0, root});
        // The key is opened without being created, so deleting a value from a missing key returns
        // the error of the open and leaves no empty key behind.
        return WithKey(key, false, [&](plat::HKEY handle) { return plat::RegDeleteValueW(handle, name); });
    }
    int GrantRegistryKeyAccess(const char16_t* key, int, std::uint32_t root) override {
        Record({"GrantRegistryKeyAccess", key, u"", u"", 0, root});
        if (!grantRepairs)
            return 0;
        // The rights are changed in the store itself, so the next ordinary read by the program
        // succeeds and later reads need no further repair.
        return WithRoot([&](plat::HKEY machine) { return plat::RegSetKeyReadable(machine, key, true); });
    }
    int Connect(const ConnectPar*) override { return 0; }

private:
    // For calls that are described by their name alone; the caller may still add a number, as
    // SetRegionDomain does.
    static KernelCall Op(std::string op) {
        KernelCall call;
        call.op = std::move(op);
        return call;
    }
    int Record(KernelCall call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        return 0;
    }

    // Runs an action on the machine root, which a null subkey opens, and closes the handle before
    // passing on the action's status. If the open fails, the action does not run and the open's
    // error is returned.
    template <class Action>
    static int WithRoot(Action action) {
        plat::HKEY machine = nullptr;
        int status = plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, nullptr, plat::REG_OPTION_BACKUP_RESTORE,
                                         plat::KEY_ALL_ACCESS, &machine);
        if (status != 0)
            return status;
        status = action(machine);
        plat::RegCloseKey(machine);
        return status;
    }

    // Does the same for a single key. With create set, a missing key is made first, which lets a
    // write succeed in an empty store.
    template <class Action>
    static int WithKey(const char16_t* key, bool create, Action action) {
        plat::HKEY handle = nullptr;
        int status =
            create ? plat::RegCreateKeyExW(plat::HKEY_LOCAL_MACHINE, key, plat::REG_OPTION_BACKUP_RESTORE,
                                           plat::KEY_ALL_ACCESS, &handle, nullptr)
                   : plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, key, plat::REG_OPTION_BACKUP_RESTORE,
                                         plat::KEY_ALL_ACCESS, &handle);
        if (status != 0)
            return status;
        status = action(handle);
        plat::RegCloseKey(handle);
        return status;
    }

    int Write(const char16_t* key, const char16_t* name, plat::DWORD type, const std::uint8_t* data,
              plat::DWORD size) {
        // Tested before the key is opened, so a simulated failure neither creates the key nor
        // changes a value.
        if (registryResult != 0)
            return registryResult;
        return WithKey(key, true, [&](plat::HKEY handle) {
            return plat::RegSetValueExW(handle, name, type, data, size);
        });
    }

    // Mutable because the const function Calls() has to lock it too.
    mutable std::mutex m_mutex;
    std::vector<KernelCall> m_calls;
};

// A fresh registry store in a temporary folder, the fake kernel as g_pnKernel and the
// application key Software\VELMORA\KRA4400 for each test.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two random numbers in the name keep test processes that run side by side from sharing a
        // store.
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() /
                   ("netui-support-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        // The folder must exist before the store path is pointed into it.
        std::filesystem::create_directories(m_folder);
        plat::SetRegistryStorePath((m_folder / "registry.db").string());
        SetCorpName(u"VELMORA");
        SetProductName(u"KRA4400");
        SetAppRegistryKey(kAppKey);
        // The global points at a member of the fixture, so it is valid only until TearDown()
        // clears it. A test may set it to nullptr to run without a kernel.
        g_pnKernel = &kernel;
    }
    void TearDown() override {
        g_pnKernel = nullptr;
        // The store is detached from its file before the folder is deleted. A failure to delete is
        // ignored so that it cannot fail the test.
        plat::SetRegistryStorePath("");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    static constexpr char16_t kAppKey[] = u"Software\\VELMORA\\KRA4400";

    const std::filesystem::path& folder() const { return m_folder; }

    // Store contents written the privileged way (as the installer or the kernel would).
    static void PutString(const std::u16string& key, const std::u16string& name, const std::u16string& text) {
        // A failed assertion in this helper marks the test as failed but returns only from the
        // helper, so the test body goes on.
        ASSERT_EQ(
            plat::RegSetString(plat::HKEY_LOCAL_MACHINE, key, name, text, plat::REG_OPTION_BACKUP_RESTORE),
            0);
    }
    static void SetReadable(const std::u16string& key, bool readable) {
        plat::HKEY machine = nullptr;
        // The privileged root handle is used so that rights can be given back to a key after they
        // were taken away.
        ASSERT_EQ(plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, nullptr, plat::REG_OPTION_BACKUP_RESTORE,
                                      plat::KEY_ALL_ACCESS, &machine),
                  0);
        ASSERT_EQ(plat::RegSetKeyReadable(machine, key.c_str(), readable), 0);
        plat::RegCloseKey(machine);
    }
    // A value read back with the privileged open: its type and raw bytes, or nothing.
    static std::optional<std::pair<plat::DWORD, std::vector<std::uint8_t>>> ReadRaw(
        const std::u16string& key, const std::u16string& name) {
        // Works even on a key that the program may not read, so tests can inspect the store
        // without setting off a repair. A missing key, a missing value and one larger than 4096
        // bytes all give nothing.
        plat::HKEY handle = nullptr;
        if (plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, key.c_str(), plat::REG_OPTION_BACKUP_RESTORE,
                                plat::KEY_READ, &handle) != 0)
            return std::nullopt;
        std::vector<std::uint8_t> data(4096);
        plat::DWORD type = 0;
        // Holds the buffer size on the way in and the size of the value on the way out, which the
        // resize below uses.
        plat::DWORD size = static_cast<plat::DWORD>(data.size());
        const int status = plat::RegQueryValueExW(handle, name.c_str(), &type, data.data(), &size);
        plat::RegCloseKey(handle);
        if (status != 0)
            return std::nullopt;
        data.resize(size);
        return std::make_pair(type, data);
    }
    static std::optional<std::u16string> ReadStringValue(const std::u16string& key,
                                                         const std::u16string& name) {
        const auto raw = ReadRaw(key, name);
        // A value of another type counts as absent, so a string written with the wrong type is
        // noticed.
        if (!raw || raw->first != plat::REG_SZ)
            return std::nullopt;
        std::u16string text;
        // Joins two bytes to one character, low byte first: 0x31 0x00 gives "1". Reading ends at
        // the first zero or at the end of the data, and an odd last byte is ignored.
        for (std::size_t i = 0; i + 1 < raw->second.size(); i += 2) {
            const auto unit = static_cast<char16_t>(raw->second[i] | (raw->second[i + 1] << 8));
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        return text;
    }
    static std::optional<std::uint32_t> ReadDwordValue(const std::u16string& key,
                                                       const std::u16string& name) {
        const auto raw = ReadRaw(key, name);
        // Insists on exactly four bytes, so the copy below can neither read past the data nor
        // leave part of the value unset.
        if (!raw || raw->first != plat::REG_DWORD || raw->second.size() != 4)
            return std::nullopt;
        std::uint32_t value = 0;
        std::memcpy(&value, raw->second.data(), 4);
        return value;
    }

    // GoogleTest builds a new fixture for each test, so calls and answers start clean. A test that
    // calls TearDown() and SetUp() itself keeps the same object and has to clear the calls.
    FakeKernel kernel;

private:
    std::filesystem::path m_folder;
};

}  // namespace netui::test
