// WEP keys made from a passphrase: four 40-bit keys by the common passphrase generator, or one
// 104-bit key from the MD5 digest of the passphrase repeated to 64 bytes. The passphrase is the
// text's bytes in the system's narrow encoding, as typed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace netui {

inline constexpr std::size_t kWep64KeyBytes = 5;
inline constexpr std::size_t kWep128KeyBytes = 13;

// Four keys, each in a 16-byte slot with its 5 key bytes first (the rest of a slot untouched).
using Wep64KeySlots = std::array<std::array<std::uint8_t, 16>, 4>;
using Wep128Key = std::array<std::uint8_t, kWep128KeyBytes>;

// Fills `keys`; an empty passphrase leaves them untouched and returns false.
bool MakeWep64Keys(std::string_view passphrase, Wep64KeySlots& keys);

// Fills `key`; an empty passphrase (or a digest failure) leaves it untouched and returns false.
bool MakeWep128Key(std::string_view passphrase, Wep128Key& key);

}  // namespace netui
