// The connection profile handed to the kernel through the registry ("ProfileData" below the
// application key, written value by value through the kernel), and the clean-up of stale
// profiles in the custom profile store.
#pragma once

#include <string>
#include <string_view>

#include "radiocore/records.h"

namespace netui {

// Writes `profile` (normally a copy of g_ProfileConnect) as AppRegistryKey + "\ProfileData":
// names, BSSID, network type, wireless mode, ad hoc band and channel, authentication and
// encryption numbers, key values (scrambled), transmit power, preamble and thresholds. The
// kernel's results are not checked. False only when no kernel is loaded.
bool SaveConnectProfile(const ProfileNote& profile);

// Root codes of the custom profile store: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER,
// 2 HKEY_LOCAL_MACHINE (what the program uses), 3 HKEY_USERS.
inline constexpr int kCustomStoreLocalMachine = 2;
inline constexpr char16_t kCustomProfileStorePath[] = u"SOFTWARE\\VELMORA\\CustomParams\\Profiles";

// Start-up: where the store is.
void SetCustomProfileStore(int rootCode, std::u16string keyPath);

// Removes the store's subkey named `name` (compared without regard to ASCII case) through the
// kernel, and then the first value whose text names the profile. True when the kernel reports the
// subkey deleted; false without touching anything when no subkey matches.
bool RemoveCustomProfile(std::u16string_view name);

}  // namespace netui
