/*
 * Builds the display texts of a scan entry, each function from the entry's own fields without
 * shared state here. Words that can be translated go through SiteText, which looks up the active
 * language file and passes the English text as the default; numbers and addresses are formatted
 * directly.
 */
#include "netui/support/site_format.h"

#include <string_view>

#include "netui/support/language.h"
#include "netui/support/log.h"
#include "radiocore/security_flags.h"

namespace netui {
namespace {

constexpr std::u16string_view kSection = u"IDD_DIALOG_SITESURVEY";
constexpr DWORD kTextBufferSize = 256;

std::u16string SiteText(std::u16string_view key, std::u16string_view english) {
    return GetLangString(kSection, key, english, kTextBufferSize, LanguageFile());
}

struct SecurityRow {
    std::uint32_t bits;  // all of them must be set
    std::u16string_view key;
    std::u16string_view english;
};

// FormatSecurity takes the first row whose bits are all set, so each combined row must stand
// before its single ones. With both PSK bits set the third row matches; were "WPA-PSK" listed
// earlier, it would hide the mixed mode.
constexpr SecurityRow kSecurityRows[] = {
    {RCL_FLAG_SECURITY_NONE, u"Security_None", u"None"},
    {RCL_FLAG_SECURITY_WEP, u"Security_WEP", u"WEP"},
    {RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_WPA2_PSK, u"Security_WPA-PSK_WPA2-PSK",
     u"WPA-PSK/WPA2-PSK"},
    {RCL_FLAG_SECURITY_WPA_PSK, u"Security_WPA-PSK", u"WPA-PSK"},
    {RCL_FLAG_SECURITY_WPA2_PSK, u"Security_WPA2-PSK", u"WPA2-PSK"},
    {RCL_FLAG_SECURITY_WPA_RADIUS | RCL_FLAG_SECURITY_WPA2_RADIUS, u"Security_WPA-Radius_WPA2-Radius",
     u"WPA-Radius/WPA2-Radius"},
    {RCL_FLAG_SECURITY_WPA_RADIUS, u"Security_WPA-Radius", u"WPA-Radius"},
    {RCL_FLAG_SECURITY_WPA2_RADIUS, u"Security_WPA2-Radius", u"WPA2-Radius"},
};

constexpr std::uint8_t kBandB = 0x1;
constexpr std::uint8_t kBandG = 0x2;
constexpr std::uint8_t kBandA = 0x4;

}  // namespace

std::u16string FormatBssid(const std::uint8_t (&bssid)[6]) {
    return FormatText(u"%02X:%02X:%02X:%02X:%02X:%02X", bssid[0], bssid[1], bssid[2], bssid[3], bssid[4],
                      bssid[5]);
}

std::u16string FormatMac(const SiteInfo& site) {
    return FormatBssid(site.Bssid);
}

std::u16string FormatSignal(const SiteInfo& site) {
    // The number is padded to four places, so 80 gives "  80%" and the column stays aligned.
    return FormatText(u"%4d%%", static_cast<int>(site.wSignal));
}

std::u16string FormatChannel(const SiteInfo& site) {
    const char16_t* format = u"%4d";
    // One suffix at most, tested in the order B, G, A: band bits 0x3 on channel 6 give "   6(B)".
    if (site.bBand & kBandB)
        format = u"%4d(B)";
    else if (site.bBand & kBandG)
        format = u"%4d(G)";
    else if (site.bBand & kBandA)
        format = u"%4d(A)";
    return FormatText(format, static_cast<int>(site.wChannel));
}

std::u16string FormatNetworkType(const SiteInfo& site) {
    switch (site.nNetworkType) {
        case 0:
            return SiteText(u"Network Type_SSID", u"Infrastructure");
        case 1:
            return SiteText(u"NetworkType_AdHoc", u"Ad-Hoc");
        default:
            return {};
    }
}

std::u16string FormatSecurity(const SiteInfo& site) {
    for (const SecurityRow& row : kSecurityRows) {
        if ((site.dwSecurity & row.bits) == row.bits)
            return SiteText(row.key, row.english);
    }
    // No row matched; the empty text leaves the choice of a substitute to the caller.
    return {};
}

std::u16string FormatNMark(const SiteInfo& site) {
    const bool offersN = (site.dwCapability & RCL_CAPABILITY_N) != 0;
    // The capability bit alone is not enough: without a known band bit the mark stays empty.
    return offersN && (site.bBand & (kBandB | kBandG | kBandA)) != 0 ? u"N" : u"";
}

std::u16string FormatWpsMark(const SiteInfo& site) {
    return (site.dwCapability & RCL_CAPABILITY_WPS) != 0 ? SiteText(u"WPS_Enable", u"WPS") : u"";
}

}  // namespace netui
