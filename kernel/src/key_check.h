// Whether the settings of a connect request open a network: the security family and cipher must
// be ones the network offers, and the key must be the network's key in any of its written forms
// (WPA passphrase or the 64-digit key derived from it; WEP key as hexadecimal digits or as text).
#pragma once

#include <string>

#include "radiocore/records.h"
#include "scenario.h"

namespace radiocore {

enum class KeyVerdict { Accepted, WrongSecurity, KeyRefused };

KeyVerdict CheckConnectSettings(const NetworkSpec& network, const ConnectPar& par);

// The WPA pre-shared key of a passphrase for a network name, as 64 lower-case hex digits.
std::string DerivePsk(const std::string& passphrase, const std::string& ssid);

}  // namespace radiocore
