#pragma once
// UTF-8 (the Linux command line and unit names) to wide text (one wchar_t per code point) and back.

#include <string>
#include <string_view>

namespace svcpilot {

// Malformed sequences become U+FFFD, so a bad argument still names no unit by accident.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace svcpilot
