// Hexadecimal forms of keys and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace netui {

// Each character's low byte as two upper-case digits, high digit first, no separator.
std::u16string TextToHex(std::u16string_view text);

// True when `text` is not empty and every character is 0-9, A-F, a-f or a control character
// below 32.
bool IsHexText(std::u16string_view text);

// `bytes` as upper-case digit pairs in a text of exactly `length` digits, "0" where no byte
// reaches. Forward: first byte at the left, digits written left to right until the text is full.
// Not forward: last byte at the right, written right to left (the bytes read as one number).
std::u16string BytesToHex(std::span<const std::uint8_t> bytes, std::size_t length, bool forward);

}  // namespace netui
