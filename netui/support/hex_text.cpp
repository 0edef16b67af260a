/*
 * Converts texts and bytes to upper-case hexadecimal and checks typed hexadecimal.
 */
#include "netui/support/hex_text.h"

#include <algorithm>

namespace netui {
namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

bool IsHexOrControl(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') || c < 32;
}

}  // namespace

std::u16string TextToHex(std::u16string_view text) {
    std::u16string hex;
    hex.reserve(text.size() * 2);
    for (char16_t c : text) {
        // The high byte of a character is lost: U+0141 gives "41", just as "A" does.
        hex.push_back(kDigits[(c >> 4) & 0xF]);
        hex.push_back(kDigits[c & 0xF]);
    }
    return hex;
}

bool IsHexText(std::u16string_view text) {
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsHexOrControl);
}

std::u16string BytesToHex(std::span<const std::uint8_t> bytes, std::size_t length, bool forward) {
    // Bytes 12 34 with length 6 give "123400" forward and "001234" backward; with length 3 they
    // give "123" and "234", so the cut falls on the side filled last.
    std::u16string hex(length, u'0');
    std::size_t written = 0;
    for (std::size_t i = 0; i < bytes.size() && written < length; ++i) {
        const std::uint8_t byte = forward ? bytes[i] : bytes[bytes.size() - 1 - i];
        // Forward fills from the left, high digit first; backward from the right, low digit first.
        const char16_t pair[2] = {kDigits[byte >> 4], kDigits[byte & 0xF]};
        for (int d = 0; d < 2 && written < length; ++d, ++written) {
            if (forward)
                hex[written] = pair[d];
            else
                hex[length - 1 - written] = pair[1 - d];
        }
    }
    return hex;
}

}  // namespace netui
