// The automatic update check's settings: "AutoUpdate" ("1" on, "0" off) and "AutoUpdateTime"
// (the last check, seconds since 1970-01-01 UTC, low 32 bits as signed decimal).
#pragma once

namespace netui {

// Makes sure "AutoUpdate" holds "0" or "1". A missing or empty value is initialised: on, except
// for region index 4 ("CountryDomain"), and the time is stored as now. Returns the stored value.
int InitAutoUpdateSetting();

// Writes the current time as "AutoUpdateTime".
void StoreAutoUpdateTime();

}  // namespace netui
