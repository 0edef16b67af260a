/*
 * Settles the on/off value at start-up and stamps the check time, both through the application's
 * registry values. An empty value takes the first-run path: time first, then a default chosen by
 * region.
 */
#include "netui/support/auto_update_setting.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "netui/support/app_values.h"
#include "netui/support/log.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

constexpr std::size_t kAutoUpdateChars = 3;  // the value is one character; a little more is kept
constexpr int kRegionWithoutAutoUpdate = 4;

}  // namespace

int InitAutoUpdateSetting() {
    std::u16string value;
    ReadAppValue(u"AutoUpdate", value);
    value.resize(std::min(value.size(), kAutoUpdateChars));

    if (value.empty()) {
        StoreAutoUpdateTime();
        std::u16string domain;
        ReadAppValue(u"CountryDomain", domain);
        // A missing "CountryDomain" counts as 0, so the default is on.
        value = plat::ToInt(domain) == kRegionWithoutAutoUpdate ? u"0" : u"1";
        WriteAppValue(u"AutoUpdate", value);
    }

    // Brings other numbers to the two legal texts: "2" is written back as "1".
    const int on = plat::ToInt(value) != 0 ? 1 : 0;
    WriteAppValue(u"AutoUpdate", on != 0 ? u"1" : u"0");
    return on;
}

void StoreAutoUpdateTime() {
    const std::int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Keeps the low 32 bits: 2147483648 seconds is stored as -2147483648.
    const auto low =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds)));
    WriteAppValue(u"AutoUpdateTime", FormatText(u"%d", low));
}

}  // namespace netui
