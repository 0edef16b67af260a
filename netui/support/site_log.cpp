/*
 * Writes scan entries and the current link to the developer trace, one line per record. The public
 * functions format a record's fields, and LogWithPrefix joins the optional prefix and hands the
 * line to LogText. LogSiteSurveyList wraps its entries in a CLogScope, so that they stand between
 * an opening and a closing line.
 */
#include "netui/support/site_log.h"

#include "netui/support/log.h"

namespace netui {
namespace {

std::u16string LowerMac(const std::uint8_t (&mac)[6]) {
    return FormatText(u"MAC:%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

void LogWithPrefix(const std::u16string& prefix, const std::u16string& line) {
    // An empty prefix drops the separator too, so the line then starts with "AP:".
    LogText(prefix.empty() ? line : prefix + u" - " + line);
}

}  // namespace

void LogSiteInfo(const SiteInfo& site, const std::u16string& prefix) {
    // LogText checks the flag as well, but only after the whole line has been formatted; leaving
    // here saves that work while the log is off.
    if (!LogIsOn())
        return;
    const std::uint32_t security = site.dwSecurity;
    const std::uint32_t status = site.dwStatus;
    const std::uint32_t capability = site.dwCapability;
    LogWithPrefix(
        prefix,
        FormatText(u"AP:%s, %s, chn:%d, type:%d, mode:%d, sec:0x%08x, status:0x%08x, Capable: 0x%08x, "
                   u"strength:(%d,%d), freq:%d",
                   site.szNetworkName, LowerMac(site.Bssid), static_cast<int>(site.wChannel),
                   static_cast<int>(site.nNetworkType), static_cast<int>(site.bBand), security, status,
                   capability, static_cast<int>(site.wSignal), static_cast<int>(site.sSignalDbm),
                   static_cast<int>(site.wFrequency)));
}

void LogSiteSurveyList(const std::u16string& title, std::span<const SiteInfo> sites) {
    // Must be a named object that lives to the end of the function, or the closing line would come
    // before the entries. An empty title writes no block lines, but the entries are still logged.
    const CLogScope scope(title);
    // The index counts from 0 and becomes the prefix, so the first entry starts with "N 0:  -
    // AP:".
    for (std::size_t i = 0; i < sites.size(); ++i)
        LogSiteInfo(sites[i], FormatText(u"N %d: ", static_cast<int>(i)));
}

void LogLinkInfo(const LinkInfo& link, const std::u16string& prefix) {
    if (!LogIsOn())
        return;
    const std::uint32_t mode = link.dwMode;
    const std::uint32_t security = link.dwSecurity;
    const std::uint32_t status = link.dwLinkStatus;
    LogWithPrefix(
        prefix,
        FormatText(u"AP:%s, %s, chn:(%d, %d), type:%d, mode:%d, sec:0x%08x, dwLinkStatus:0x%08x, "
                   u"strength:(%d,%d,%d,%d), speed:(%d,%d,%d,%d)",
                   link.szNetworkName, LowerMac(link.Bssid), static_cast<int>(link.wChannel),
                   static_cast<int>(link.wSecondChannel), static_cast<int>(link.nNetworkType), mode, security,
                   status, static_cast<int>(link.wSignalStrength), static_cast<int>(link.wLinkQuality),
                   static_cast<int>(link.wSignalStrength2), static_cast<int>(link.wNoise),
                   static_cast<int>(link.wTxRate), static_cast<int>(link.wRxRate),
                   static_cast<int>(link.wMaxTxRate), static_cast<int>(link.wMaxRxRate)));
}

}  // namespace netui
