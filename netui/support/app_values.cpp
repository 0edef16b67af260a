/*
 * Reads registry strings directly and sends writes through the kernel object. ReadAppValue first
 * probes the application key, which may make the kernel grant access, and only then does the real
 * read; ReadMachineValue goes without the probe. Both rest on ReadString, which changes the
 * caller's text only on full success.
 */
#include "netui/support/app_values.h"

#include <cstdint>
#include <vector>

#include "netui/support/app_globals.h"
#include "platform/sys/registry.h"
#include "radiocore/wireless_kernel.h"

namespace netui {
namespace {

using plat::DWORD;
using plat::LSTATUS;

constexpr DWORD kAppValueBytes = 256;
constexpr DWORD kMachineValueBytes = 512;

// One string value through an ordinary (unprivileged) open, at most `maxBytes` with its zero.
LSTATUS ReadString(const std::u16string& keyPath, std::u16string_view valueName, DWORD maxBytes,
                   std::u16string& out) {
    plat::UniqueHKey key;
    LSTATUS status =
        plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, plat::KEY_READ, key.put());
    if (status != plat::ERROR_SUCCESS)
        return status;
    std::vector<std::uint8_t> data(maxBytes);
    DWORD type = plat::REG_NONE;
    // Goes in as the buffer's capacity in bytes and comes back as the value's size, which bounds
    // the loop below.
    DWORD size = maxBytes;
    const std::u16string name(valueName);
    status = plat::RegQueryValueExW(key.get(), name.c_str(), &type, data.data(), &size);
    if (status != plat::ERROR_SUCCESS)
        return status;
    if (type != plat::REG_SZ)
        return plat::ERROR_UNSUPPORTED_TYPE;
    std::u16string text;
    // Joins the bytes low one first, so 0x41 0x00 gives "A". Registry data need not end in a zero,
    // so the size ends the loop as well, and `i + 1 < size` drops an odd last byte.
    for (DWORD i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    out = std::move(text);
    return plat::ERROR_SUCCESS;
}

// The access probe: a key the user may not read is made readable again by the kernel.
void ProbeAppKeyAccess(const std::u16string& appKey) {
    std::u16string ignored;
    // Only the status counts here: a missing key or value gives another code and leaves the kernel
    // out of it.
    if (ReadString(appKey, u"VIDPID", kAppValueBytes, ignored) != plat::ERROR_ACCESS_DENIED)
        return;
    IWirelessKernel* kernel = g_pnKernel;
    if (kernel == nullptr)
        return;
    const std::u16string keys[] = {u"Software\\" + CorpName(), appKey, appKey + u"\\LastConnectProfile"};
    for (const std::u16string& key : keys)
        kernel->GrantRegistryKeyAccess(key.c_str(), 0, RCL_ROOT_LOCAL_MACHINE);
}

}  // namespace

LSTATUS ReadAppValue(std::u16string_view valueName, std::u16string& out) {
    const std::u16string appKey = AppRegistryKey();
    ProbeAppKeyAccess(appKey);
    return ReadString(appKey, valueName, kAppValueBytes, out);
}

int WriteAppValue(std::u16string_view valueName, std::u16string_view text) {
    IWirelessKernel* kernel = g_pnKernel;
    if (kernel == nullptr)
        return plat::ERROR_INVALID_HANDLE;
    const std::u16string key = AppRegistryKey();
    const std::u16string name(valueName);
    const std::u16string value(text);
    const int result =
        kernel->SetRegistryString(key.c_str(), name.c_str(), value.c_str(), RCL_ROOT_LOCAL_MACHINE, 0);
    // The kernel's 0 for success turns into 1, the reverse of ReadAppValue, where 0 means success.
    return result == 0 ? 1 : result;
}

bool ReadMachineValue(std::u16string_view keyPath, std::u16string_view valueName, std::u16string& out) {
    return ReadString(std::u16string(keyPath), valueName, kMachineValueBytes, out) == plat::ERROR_SUCCESS;
}

}  // namespace netui
