/*
 * Translates the stored "CountryDomain" index into region bits and passes them to the kernel.
 * ApplyCountryDomain reads and logs the index, decides whether the special region applies, and
 * lets CountryDomainMask do the mapping, which depends on its arguments alone.
 */
#include "netui/support/region.h"

#include <cstring>

#include "netui/support/app_globals.h"
#include "netui/support/app_values.h"
#include "netui/support/log.h"
#include "platform/sys/system_version.h"
#include "platform/sys/utf16.h"
#include "radiocore/wireless_kernel.h"

namespace netui {
namespace {

constexpr std::uint32_t kSpecialRegion = 0x80000001u;
constexpr plat::LANGID kEnglishUs = 1033;

// The kernel's view of the device, asked for at the moment of the decision.
bool DeviceReportsSpecialRegion(IWirelessKernel* kernel) {
    if (kernel == nullptr)
        return false;
    DeviceInfo info;
    // Zeroed so that a call that fills in nothing reads as an ordinary region.
    std::memset(&info, 0, sizeof info);
    kernel->GetDeviceInfo(&info);
    return info.dwRegion == kSpecialRegion;
}

}  // namespace

std::optional<std::uint32_t> CountryDomainMask(int countryDomain, bool specialRegion) {
    switch (countryDomain) {
        case 0:
            return 0x8000u;
        case 1:
        case 13:
            return 0x200u;
        case 2:
            return 0x80u;
        case 3:
        case 11:
        case 12:
            return 0x1u;
        case 4:
            return 0x10u;
        case 5:
            return 0x4000u;
        case 6:
            return 0x800u;
        case 7:
            return 0x4u;
        case 8:
            return 0x8u;
        case 9:
            return specialRegion ? kSpecialRegion : 0x1u;
        case 10:
            return 0x2000u;
        // Unlike index 0, which has bits of its own, an unknown index gives no mask, and
        // ApplyCountryDomain then leaves the kernel's region as it is.
        default:
            return std::nullopt;
    }
}

void ApplyCountryDomain() {
    std::u16string text;
    ReadAppValue(u"CountryDomain", text);
    const int index = plat::ToInt(text);
    LogPrintf(u"CountryDomain from registry: %d", index);

    IWirelessKernel* kernel = g_pnKernel;
    // The tests run from cheap to costly, so the kernel is queried only for index 9 on a system
    // with language 1033.
    const bool special =
        index == 9 && plat::GetSystemDefaultLangID() == kEnglishUs && DeviceReportsSpecialRegion(kernel);
    const std::optional<std::uint32_t> mask = CountryDomainMask(index, special);
    if (mask && kernel != nullptr)
        kernel->SetRegionDomain(*mask);
}

}  // namespace netui
