// printf-style formatting of UTF-16 text with the wide-format conventions of Windows, made
// type-safe: each argument is captured with its type, so a format that does not match its
// arguments (a translated text with a wrong or extra conversion) still renders harmlessly.
//
// Conversions: %d %i %u %o %x %X %c %C %s %S %e %E %f %F %g %G %a %A %p %n %%, with the flags
// '-' '+' ' ' '0' '#', a width, a precision, '*' for either (taken from an int argument), and the
// length marks hh h l ll L q j z t w I I32 I64. As in a Windows wide format, %s and %ls expect a
// wide string, %S and %hs a narrow (UTF-8) one; %c expects a char16_t, %C and %hc a narrow char.
//
// What a mismatch does (never reads past the arguments, never crashes):
// - a conversion with no argument left renders as nothing (width included);
// - a string under a number conversion (%d, %x, %f ...) renders as its text, with the width;
// - a number under %s renders as its decimal (a double as %g), under %c as that code unit;
// - a double under an integer conversion renders its value truncated toward zero (saturated);
// - a null string pointer renders "(null)"; %n consumes no argument, writes and renders nothing;
// - an unknown or unfinished conversion is copied literally ("%y", "%5" at the end, "%1$s").
// Integers keep their own width (at least that of int) unless the length mark says otherwise:
// h narrows to 16 bits, hh to 8, ll/I64/q/j widens to 64; l, I32, z, t, I keep the width. As in
// printf, %d reinterprets an unsigned value and %u/%x/%o a signed one at that width.
// Widths and precisions above kMaxFormatWidth are clamped to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat {

inline constexpr int kMaxFormatWidth = 65536;

// One captured argument. String arguments are views: the text must outlive the call.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Char16, WideText, NarrowText, Double, Pointer };

    FormatArg(signed char v) : FormatArg(Kind::Signed, v, 8) {}
    FormatArg(short v) : FormatArg(Kind::Signed, v, 16) {}
    FormatArg(int v) : FormatArg(Kind::Signed, v, 32) {}
    FormatArg(long v) : FormatArg(Kind::Signed, v, 8 * sizeof(long)) {}
    FormatArg(long long v) : FormatArg(Kind::Signed, v, 64) {}
    FormatArg(char v) : FormatArg(Kind::Signed, static_cast<signed char>(v), 8) {}
    FormatArg(unsigned char v) : FormatArg(Kind::Unsigned, v, 8) {}
    FormatArg(unsigned short v) : FormatArg(Kind::Unsigned, v, 16) {}
    FormatArg(unsigned int v) : FormatArg(Kind::Unsigned, v, 32) {}
    FormatArg(unsigned long v) : FormatArg(Kind::Unsigned, v, 8 * sizeof(unsigned long)) {}
    FormatArg(unsigned long long v) : FormatArg(Kind::Unsigned, v, 64) {}
    FormatArg(bool v) : FormatArg(Kind::Unsigned, v ? 1 : 0, 8) {}
    FormatArg(char16_t v) : FormatArg(Kind::Char16, v, 16) {}
    FormatArg(double v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(float v) : FormatArg(static_cast<double>(v)) {}
    FormatArg(long double v) : FormatArg(static_cast<double>(v)) {}

    // Null pointers render "(null)". The text ends at its first NUL.
    FormatArg(const char16_t* text);
    FormatArg(const char* text);
    FormatArg(std::u16string_view text) : m_kind(Kind::WideText), m_wide(text) {}
    FormatArg(const std::u16string& text) : m_kind(Kind::WideText), m_wide(text) {}
    FormatArg(std::string_view text) : m_kind(Kind::NarrowText), m_narrow(text) {}
    FormatArg(const std::string& text) : m_kind(Kind::NarrowText), m_narrow(text) {}
    // A fixed-size text buffer: read up to its first NUL, never past its end.
    static FormatArg FromBuffer(const char16_t* text, std::size_t capacity);
    static FormatArg FromBuffer(const char* text, std::size_t capacity);

    FormatArg(const void* pointer)
        : m_kind(Kind::Pointer), m_bits(reinterpret_cast<std::uintptr_t>(pointer)), m_width(64) {}

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_null; }
    // Integers (Signed, Unsigned, Char16, Pointer): the value's bits and its width in bits.
    std::uint64_t bits() const { return m_bits; }
    int width() const { return m_width; }
    double asDouble() const { return m_double; }
    std::u16string_view wide() const { return m_wide; }
    std::string_view narrow() const { return m_narrow; }

private:
    FormatArg(Kind kind, long long value, int width)
        : m_kind(kind), m_bits(static_cast<std::uint64_t>(value)), m_width(width) {}
    FormatArg(Kind kind, unsigned long long value, int width) : m_kind(kind), m_bits(value), m_width(width) {}
    FormatArg(Kind kind, int value, int width) : FormatArg(kind, static_cast<long long>(value), width) {}
    FormatArg(Kind kind, unsigned int value, int width)
        : FormatArg(kind, static_cast<unsigned long long>(value), width) {}
    FormatArg(Kind kind, long value, int width) : FormatArg(kind, static_cast<long long>(value), width) {}
    FormatArg(Kind kind, unsigned long value, int width)
        : FormatArg(kind, static_cast<unsigned long long>(value), width) {}

    Kind m_kind;
    bool m_null = false;
    std::uint64_t m_bits = 0;
    int m_width = 0;
    double m_double = 0;
    std::u16string_view m_wide;
    std::string_view m_narrow;
};

// The argument-list form. A null format throws std::invalid_argument. Out of memory gives an
// empty result.
using FormatArgs = std::span<const FormatArg>;
std::u16string FormatTextV(const char16_t* format, FormatArgs args);

namespace format_detail {
template <class T>
FormatArg Capture(const T& value) {
    using Element = std::remove_cv_t<std::remove_extent_t<T>>;
    if constexpr (std::is_array_v<T> &&
                  (std::is_same_v<Element, char16_t> || std::is_same_v<Element, char>)) {
        return FormatArg::FromBuffer(value, std::extent_v<T>);
    } else if constexpr (std::is_enum_v<T>) {
        return FormatArg(static_cast<std::underlying_type_t<T>>(value));
    } else {
        static_assert(std::is_constructible_v<FormatArg, const T&>,
                      "FormatText takes integers, char16_t, double, UTF-16 or UTF-8 strings and pointers");
        return FormatArg(value);
    }
}
}  // namespace format_detail

// Formats `format` with `args`; see the top of this file for the rules.
template <class... Args>
std::u16string FormatText(const char16_t* format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatTextV(format, {});
    } else {
        const FormatArg list[] = {format_detail::Capture(args)...};
        return FormatTextV(format, FormatArgs(list, sizeof...(Args)));
    }
}

}  // namespace plat
