// The reversible scrambling of keys in stored profiles ("Passphrase" of WPA profiles and the
// four shared WEP keys). Every UTF-16 unit becomes two: the first from its bits 4 and up, the
// second from its low four bits, each XORed with a mask and offset from a base character. Both
// the writer (the program) and the reader (the library) use these functions.
//
// This is obfuscation, not protection: the store's access rights are what keep the key private.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace radiocore {

inline constexpr char16_t kScrambleHighBase = 0x4E00;  // results stay in 0x4E00..0x5DFF
inline constexpr char16_t kScrambleHighMask = 0x0A5C;
inline constexpr char16_t kScrambleLowBase = u'A';  // results stay in 'A'..'P'
inline constexpr char16_t kScrambleLowMask = 0x9;
inline constexpr std::size_t kScrambleMaxInput = 255;  // longer texts are cut first

inline std::u16string ScrambleKey(std::u16string_view text) {
    text = text.substr(0, kScrambleMaxInput);
    std::u16string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<char16_t>(kScrambleHighBase + ((c >> 4) ^ kScrambleHighMask)));
        out.push_back(static_cast<char16_t>(kScrambleLowBase + ((c & 0xF) ^ kScrambleLowMask)));
    }
    return out;
}

// The original text, or nothing when `scrambled` was not made by ScrambleKey.
inline std::optional<std::u16string> UnscrambleKey(std::u16string_view scrambled) {
    if (scrambled.size() % 2 != 0)
        return std::nullopt;
    std::u16string out;
    out.reserve(scrambled.size() / 2);
    for (std::size_t i = 0; i < scrambled.size(); i += 2) {
        const char16_t high = scrambled[i];
        const char16_t low = scrambled[i + 1];
        if (high < kScrambleHighBase || high > kScrambleHighBase + 0xFFF)
            return std::nullopt;
        if (low < kScrambleLowBase || low > kScrambleLowBase + 0xF)
            return std::nullopt;
        const unsigned hi = (high - kScrambleHighBase) ^ kScrambleHighMask;
        const unsigned lo = (low - kScrambleLowBase) ^ kScrambleLowMask;
        out.push_back(static_cast<char16_t>((hi << 4) | lo));
    }
    return out;
}

}  // namespace radiocore
