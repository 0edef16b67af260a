// Security, cipher, authentication and key-kind bits of scan entries, links and connect records.
#pragma once

#include <cstdint>

// Security and cipher bits (SiteInfo::dwSecurity, LinkInfo::dwSecurity, ConnectPar::dwSecurity).
inline constexpr std::uint32_t RCL_FLAG_SECURITY_NONE = 0x1;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_WEP = 0x2;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_TKIP = 0x4;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_AES = 0x8;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_WPA_PSK = 0x100000;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_WPA2_PSK = 0x200000;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_WPA_RADIUS = 0x400000;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_WPA2_RADIUS = 0x800000;
inline constexpr std::uint32_t RCL_FLAG_SECURITY_8021X = 0xC00000;

// Authentication bits that connect records carry next to the security bits.
inline constexpr std::uint32_t RCL_AUTH_OPEN = 0x10000;
inline constexpr std::uint32_t RCL_AUTH_SHARED = 0x20000;
inline constexpr std::uint32_t RCL_AUTH_AUTO = 0x40000;  // WEP, open or shared

// Key kinds (ConnectPar::dwKeyType).
inline constexpr std::uint32_t RCL_KEY_WEP_64 = 0x100;
inline constexpr std::uint32_t RCL_KEY_WEP_128 = 0x200;
inline constexpr std::uint32_t RCL_KEY_PASSPHRASE = 0x10000;
inline constexpr std::uint32_t RCL_KEY_HEX = 0x20000;  // 64 hexadecimal digits
