// The connection profiles the library holds, so that Connect and ConnectNetwork by name know a
// network's key: profiles of earlier runs (from the scenario), every network joined in this run,
// and the profile the program wrote into the registry ("ProfileData", keys scrambled).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "radiocore/records.h"
#include "scenario.h"

namespace radiocore {

class ProfileStore {
public:
    // `appRegistryKey`: where the program's "ProfileData" key lives until a write shows otherwise.
    ProfileStore(const Scenario& scenario);

    void Remember(const ConnectPar& par);
    std::optional<ConnectPar> Lookup(const std::u16string& ssid) const;

    // A registry write of the program names its profile key; later read-backs use it.
    void NoteRegistryWrite(const std::u16string& key);
    std::u16string RegistryProfileKey() const;

private:
    std::optional<ConnectPar> ReadRegistryProfile(const std::u16string& ssid) const;

    mutable std::mutex m_mutex;
    std::map<std::u16string, ConnectPar> m_profiles;
    std::u16string m_registryKey;
};

// Connect settings that open `network` with `key` (the form a profile of the program has).
ConnectPar SettingsFor(const NetworkSpec& network, const std::string& key);

}  // namespace radiocore
