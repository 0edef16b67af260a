// Texts of one scan entry for the lists, pages and the HTML network list. Names come from the
// active language file (section IDD_DIALOG_SITESURVEY) with their English defaults.
#pragma once

#include <string>

#include "radiocore/records.h"

namespace netui {

std::u16string FormatMac(const SiteInfo& site);          // "00:1A:2B:3C:4D:5E"
std::u16string FormatSignal(const SiteInfo& site);       // "  80%"
std::u16string FormatChannel(const SiteInfo& site);      // "   6(B)", "(G)", "(A)" or no suffix
std::u16string FormatNetworkType(const SiteInfo& site);  // "Infrastructure", "Ad-Hoc" or empty
std::u16string FormatSecurity(const SiteInfo& site);     // "WPA-PSK/WPA2-PSK", ... or empty
std::u16string FormatNMark(const SiteInfo& site);        // "N" for an 802.11n entry on a known band
std::u16string FormatWpsMark(const SiteInfo& site);      // "WPS" for an entry that offers WPS

// The BSSID bytes as "%02X:%02X:%02X:%02X:%02X:%02X" (also the profile's "BSSID" value).
std::u16string FormatBssid(const std::uint8_t (&bssid)[6]);

}  // namespace netui
