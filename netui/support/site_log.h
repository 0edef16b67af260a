// Diagnostic log dumps of scan entries and of the link record, one log line per record.
#pragma once

#include <span>
#include <string>

#include "radiocore/records.h"

namespace netui {

// "AP:<name>, MAC:aa:bb:.., chn:6, type:0, mode:3, sec:0x..., status:0x..., Capable: 0x...,
// strength:(80,-50), freq:2437", with "<prefix> - " in front when the prefix is not empty.
void LogSiteInfo(const SiteInfo& site, const std::u16string& prefix);

// A log scope titled `title` around one LogSiteInfo line per entry, prefixed "N <position>: ".
void LogSiteSurveyList(const std::u16string& title, std::span<const SiteInfo> sites);

// The link record in the same form: "AP:<name>, MAC:.., chn:(6, 0), type:0, mode:3, sec:0x...,
// dwLinkStatus:0x..., strength:(..,..,..,..), speed:(..,..,..,..)".
void LogLinkInfo(const LinkInfo& link, const std::u16string& prefix);

}  // namespace netui
