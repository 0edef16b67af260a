#include "svcpilot/linux/wide_text.h"

#include "platform/sys/utf16.h"

namespace svcpilot {

// wchar_t holds one code point on Linux, so wide text is the platform layer's UTF-32.
static_assert(sizeof(wchar_t) == sizeof(char32_t));

std::wstring WideFromUtf8(std::string_view text) {
    const std::u32string codePoints = plat::Utf8ToUtf32(text);
    return std::wstring(codePoints.begin(), codePoints.end());
}

std::string Utf8FromWide(std::wstring_view text) {
    const std::u32string codePoints(text.begin(), text.end());
    return plat::Utf32ToUtf8(codePoints);
}

}  // namespace svcpilot
