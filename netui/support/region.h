// The radio region: the installer's "CountryDomain" index handed to the kernel as its region bits.
#pragma once

#include <cstdint>
#include <optional>

namespace netui {

// The region bits of a "CountryDomain" index; nothing for an index without a region. Index 9 is
// the special region (0x80000001) only when `specialRegion` holds, else 0x1.
std::optional<std::uint32_t> CountryDomainMask(int countryDomain, bool specialRegion);

// Reads "CountryDomain", logs it and hands its region bits to the kernel's SetRegionDomain. Index
// 9 asks the kernel for the device's region: the special region applies on a system whose default
// language is 1033 with a device that reports that region.
void ApplyCountryDomain();

}  // namespace netui
