/*
 * Compares FormatText with the C library's swprintf where a format is well formed, and with fixed
 * texts where it does not fit its arguments. Ours and Theirs turn one argument list into what each
 * side expects, and both results are compared as UTF-8. Two tests draw formats from generators
 * with fixed seeds, so a failing round comes up again on the next run. The remaining tests cover
 * size limits, a null format and the form that takes an argument list.
 */
#include "platform/sys/format_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <random>
#include <stdexcept>

#include "platform/sys/utf16.h"

namespace plat {
namespace {

// A wide string argument for both sides: UTF-16 for FormatText, wchar_t for the C library.
struct Wide {
    // `theirs` copies the UTF-16 units one by one, so a surrogate pair stays two elements even
    // where wchar_t has 32 bits. Widths and precisions therefore count the same units on both
    // sides.
    explicit Wide(const char* utf8) : ours(Utf8ToUtf16(utf8)), theirs(ours.begin(), ours.end()) {}
    // Has to stay declared before `theirs`, which is initialised from it.
    std::u16string ours;
    std::wstring theirs;
};

// Ordinary arguments pass through unchanged; the overload for Wide picks the string meant for this
// side. The pointer it returns is valid only as long as the Wide object, which here lasts for the
// whole comparison.
template <class T>
const T& Ours(const T& value) {
    return value;
}
inline const char16_t* Ours(const Wide& w) {
    return w.ours.c_str();
}
template <class T>
const T& Theirs(const T& value) {
    return value;
}
inline const wchar_t* Theirs(const Wide& w) {
    return w.theirs.c_str();
}
// Without this overload the template would hand on a char16_t, while %lc expects a wide character.
inline wchar_t Theirs(char16_t c) {
    return c;
}

// Undoes the widening in Wide: each element goes back to one UTF-16 unit, so split pairs come
// together again.
std::u16string FromWide(const std::wstring& text) {
    std::u16string out;
    for (wchar_t c : text) out.push_back(static_cast<char16_t>(c));
    return out;
}

// Formats with glibc's swprintf, the reference for well-formed formats. In a glibc wide format
// %ls is the wide string and %s the narrow one; ours follows Windows (%s wide, %S narrow).
template <class... Args>
std::u16string Glibc(const char* format, const Args&... args) {
    const std::wstring wideFormat(format, format + std::strlen(format));
    // swprintf returns a negative number when the text does not fit, not the length needed as
    // snprintf does. A result beyond this buffer thus fails the check below and counts as empty.
    std::wstring buffer(4096, L'\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::swprintf(buffer.data(), buffer.size(), wideFormat.c_str(), Theirs(args)...);
#pragma GCC diagnostic pop
    EXPECT_GE(n, 0) << format;
    buffer.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return FromWide(buffer);
}

// Takes two formats because the sides spell some conversions differently, such as %s here and %ls
// there; the arguments are shared.
template <class... Args>
void ExpectLikeGlibc(const char* ours, const char* glibc, const Args&... args) {
    EXPECT_EQ(Utf16ToUtf8(FormatText(Utf8ToUtf16(ours).c_str(), Ours(args)...)),
              Utf16ToUtf8(Glibc(glibc, args...)))
        << ours;
}
template <class... Args>
void ExpectSame(const char* format, const Args&... args) {
    ExpectLikeGlibc(format, format, args...);
}

TEST(FormatTextTest, WellFormedFormatsRenderAsTheCLibraryDoes) {
    ExpectSame("%d|%i|%u|%d|%d", 42, -42, 42u, INT_MIN, 0);
    ExpectSame("[%5d|%-5d|%05d|%+d|% d|%+5d|%-+5d|% 05d]", 42, 42, -42, 42, 42, 42, 42, 42);
    // A precision sets the least number of digits and switches the 0 flag off: %08.3d of 7 is
    // "007" padded with spaces. %.0d of 0 prints no digit at all.
    ExpectSame("[%.3d|%.0d|%8.3d|%-8.3d|%08.3d|%.0d]", 7, 0, -7, 7, 7, 3);
    ExpectSame("[%x|%X|%#x|%#X|%#o|%o|%#.0o|%#x|%08x|%#010x]", 255, 255, 255, 255, 8, 8, 0, 0, 0xbeef,
               0xbeef);
    ExpectSame("%u|%x|%o", -1, -1, -1);  // negative values as their 32-bit pattern
    // %I64d is the Windows spelling, so the reference gets %lld for it.
    ExpectLikeGlibc("%lld|%llu|%I64d|%I64x|%llx", "%lld|%llu|%lld|%llx|%llx", LLONG_MIN, ULLONG_MAX, -5ll,
                    0x1234567890ll, -1ll);
    // The length prefix cuts the value down: 70000 - 65536 gives 4464 for %hd, 0x1ff becomes ff,
    // and 255 as a signed char is -1.
    ExpectSame("%hd|%hu|%hhx|%hhd", 70000, 70000, 0x1ff, 255);
    ExpectSame("%ld|%lu|%lx|%zu", -3000000000l, 3000000000ul, 0xfffffffffful, std::size_t{12});
    ExpectLikeGlibc("[%c|%3c|%-3c|%lc|%wc]", "[%lc|%3lc|%-3lc|%lc|%lc]", u'x', u'y', u'z', u'\u00E4', u'w');
    const Wide text("network");
    ExpectLikeGlibc("[%s|%10s|%-10s|%.2s|%10.2s|%ls|%ws|%.0s]",
                    "[%ls|%10ls|%-10ls|%.2ls|%10.2ls|%ls|%ls|%.0ls]", text, text, text, text, text, text,
                    text, text);
    ExpectLikeGlibc("[%S|%hs|%5hs]", "[%s|%s|%5s]", "abc", "def", "gh");
    ExpectLikeGlibc("[%s]", "[%ls]", Wide("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"));
    ExpectSame("[%f|%.2f|%10.3f|%-10.1f|%+f|%010.2f|% .1f]", 3.14159, 2.675, -1.5, 2.25, 1.0, -3.5, 2.0);
    ExpectSame("[%e|%E|%.2e|%g|%G|%#g|%g|%g|%a|%.0f|%#.0f]", 12345.678, 0.000123, 1e100, 0.0001, 1e-10, 1.0,
               100000.0, 1e6, 1.0, 0.5, 2.0);
    ExpectSame("[%f|%e|%g]", std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN());
    ExpectSame("%%|100%%|%5%|%d%%", 50);
    // A negative width taken from an argument means left-aligned: -6 with 9 gives "9" and five
    // spaces.
    ExpectSame("[%*d|%-*d|%.*d|%*.*f|%*d]", 6, 42, 6, 42, 4, 7, 8, 2, 3.14159, -6, 9);
    // A negative precision counts as none, so -1 prints the whole text.
    ExpectLikeGlibc("[%.*s|%*s]", "[%.*ls|%*ls]", -1, text, 3, Wide("ab"));
    ExpectSame("no conversions at all");
    ExpectSame("");
}

// Random well-formed conversions against the reference: covers combinations no table lists.
TEST(FormatTextTest, RandomWellFormedConversionsRenderAsTheCLibraryDoes) {
    std::mt19937 random(20240611);
    // Gives 0 to n - 1; n must be above zero.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* numberFlags = "-+ 0#";
    const std::string conversions = "diuxXoscfeEgG";
    for (int round = 0; round < 3000; ++round) {
        const char conversion =
            conversions[static_cast<std::size_t>(pick(static_cast<int>(conversions.size())))];
        const bool text = conversion == 's' || conversion == 'c';
        std::string directive = "%";
        for (int f = 0; f < 5; ++f) {
            // Each flag comes in with a chance of one in four. Text conversions get only '-',
            // possibly repeated, because C leaves flags such as 0 and # undefined for them and the
            // reference would prove nothing.
            if (pick(4) == 0)
                directive += text ? '-' : numberFlags[f];
        }
        if (pick(2) != 0)
            directive += std::to_string(pick(25));
        // %c is left out, since a precision has no defined meaning there.
        if (pick(2) != 0 && conversion != 'c')
            directive += "." + std::to_string(pick(12));
        const std::string ours = directive + conversion;
        std::string theirs = directive;
        switch (conversion) {
            case 's':
                ExpectLikeGlibc(ours.c_str(), (theirs + "ls").c_str(), Wide(pick(3) ? "hello world" : ""));
                break;
            case 'c':
                ExpectLikeGlibc(ours.c_str(), (theirs + "lc").c_str(),
                                static_cast<char16_t>(u'a' + pick(26)));
                break;
            case 'd':
            case 'i':
                // The random shift spreads the sizes from full 32-bit values down to -2..1, so
                // short numbers that need padding turn up as often as long ones.
                ExpectSame(ours.c_str(), static_cast<int>(random()) >> pick(31));
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                ExpectSame(ours.c_str(), static_cast<unsigned>(random()) >> pick(32));
                break;
            default: {
                // Scales a number between -2^31 and 2^31 by a power of two from -60 to 19. That
                // gives both signs and both very small and large values, yet keeps %f far below
                // the reference buffer's size.
                const double value = std::ldexp(static_cast<double>(random()) - 2147483648.0, pick(80) - 60);
                ExpectSame(ours.c_str(), value);
            }
        }
        if (HasFailure())
            break;  // one report is enough to see the pattern
    }
}

// The documented renderings of formats that do not fit their arguments (a translated text with
// a wrong, extra or missing conversion).
TEST(FormatTextTest, MismatchedFormatsRenderHarmlessly) {
    const char16_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    // The expected "[abc]" requires the length to come from the array's type, as a search for a
    // zero would run past its end.
    const char16_t fullBuffer[3] = {u'a', u'b', u'c'};  // no terminating NUL
    enum class Mode { Adhoc = 2 };
    struct Case {
        std::u16string actual;
        std::u16string expected;
    };
    // The argument's own type decides how it is shown, not the conversion alone. 4294967295u under
    // %d is -1 as a 32-bit pattern, but -1ll under %u keeps 64 bits. 1e300 under %d stops at the
    // largest 64-bit number, 300 under %hhd leaves 300 - 256 = 44, and 40000 under %hd gives 40000
    // - 65536 = -25536. In "[%*d]" the text is used up by the '*' and ignored, so 5 is still the
    // number printed.
    const Case cases[] = {
        {FormatText(u"%s %n %d", u"a", 5), u"a  5"},  // %n takes no argument and writes nothing
        {FormatText(u"[%d|%5s|%f|%c]"), u"[|||]"},    // no arguments left: nothing, width included
        {FormatText(u"%d %d", 5), u"5 "},
        {FormatText(u"%s|%s|%s|%s|%s", 42, -7, 1.5, u'x', 4000000000u), u"42|-7|1.5|x|4000000000"},
        {FormatText(u"%d|%5d|%x|%.1f", u"text", u"ab", std::string("n"), u"t"), u"text|   ab|n|t"},
        {FormatText(u"%d|%d|%d|%x", 3.9, -3.9, 1e300, 255.0), u"3|-3|9223372036854775807|ff"},
        {FormatText(u"%s|%S|%.3s", nullWide, nullNarrow, nullWide), u"(null)|(null)|(nu"},
        {FormatText(u"%y|%1$s|%5", u"x"), u"%y|%1$s|%5"},  // unknown and unfinished kept literally
        {FormatText(u"%x|%d|%c|%C|%c|%c", u'A', u'A', 65, 0x1E9, u"xyz", 0), u"41|65|A|\u00E9|x|"},
        {FormatText(u"%s|%S|%hs", std::string("\xC3\xA4"), u"wide", std::u16string(u"w2")),
         u"\u00E4|wide|w2"},
        {FormatText(u"%p|%p", static_cast<const void*>(nullptr), reinterpret_cast<const void*>(0x1234)),
         u"0000000000000000|0000000000001234"},
        {FormatText(u"%f|%e", 2, -1), u"2.000000|-1.000000e+00"},
        {FormatText(u"[%*d]", u"x", 5), u"[5]"},  // a text cannot be a width
        {FormatText(u"[%s]", fullBuffer), u"[abc]"},
        {FormatText(u"%d|%hhd|%hd", Mode::Adhoc, 300, 40000), u"2|44|-25536"},
        {FormatText(u"%d|%u", 4294967295u, -1ll), u"-1|18446744073709551615"},
        {FormatText(u"[%.1s]", u"\U0001F600"), u"[]"},  // a character pair is never cut in half
        {FormatText(u"%s", std::u16string_view(u"view")), u"view"},
    };
    // Compared as UTF-8 so that a failure prints readable text.
    for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.actual), Utf16ToUtf8(c.expected));
}

// The digits in the format exceed the range of int, so reading them must not overflow. INT_MIN is
// the case whose sign cannot be flipped within int. The + 2 stands for "1." before the decimals,
// and a huge precision on a string adds no padding: "ab" stays "ab".
TEST(FormatTextTest, HugeWidthsAndPrecisionsAreClamped) {
    EXPECT_EQ(FormatText(u"%99999999999d", 1).size(), static_cast<std::size_t>(kMaxFormatWidth));
    EXPECT_EQ(FormatText(u"%.99999999999f", 1.0).size(), static_cast<std::size_t>(kMaxFormatWidth) + 2);
    EXPECT_EQ(FormatText(u"%*d", INT_MIN, 1).size(), static_cast<std::size_t>(kMaxFormatWidth));
    EXPECT_EQ(FormatText(u"%.*s", 99999999, u"ab"), u"ab");
}

TEST(FormatTextTest, NullFormatThrowsInvalidArgument) {
    EXPECT_THROW(FormatText(nullptr, 1), std::invalid_argument);
    EXPECT_THROW(FormatTextV(nullptr, {}), std::invalid_argument);
}

TEST(FormatTextTest, ArgumentListFormMatchesTheVariadicForm) {
    // FromBuffer takes a length, so only the first three units of "abcdef" are used.
    const FormatArg list[] = {FormatArg(u"ssid"), FormatArg(6), FormatArg::FromBuffer(u"abcdef", 3)};
    EXPECT_EQ(FormatTextV(u"%s on %d [%s]", list), u"ssid on 6 [abc]");
    // Only the first argument is passed on, so %d and the last %s print nothing while the text
    // around them stays.
    EXPECT_EQ(FormatTextV(u"%s on %d [%s]", FormatArgs(list, 1)), u"ssid on  []");
}

// Random formats of any shape with any arguments: must never crash or read a wrong argument
// (the sanitizer builds watch the reads); text without '%' always passes through unchanged.
TEST(FormatTextTest, RandomFormatsNeverCrash) {
    std::mt19937 random(7);
    // '%' appears four times to make conversions frequent; the other characters are flags, digits,
    // length prefixes, conversions and a few that fit nowhere.
    const std::u16string alphabet = u"%%%%-+ 0#*.19hlLqjztwI64dsScCnpxXofegaAy$";
    const std::u16string wide = u"w";
    const std::string narrow = "n";
    // Mixes all kinds of argument, including a null string. 9999 and -99999999 matter most when a
    // '*' picks them as a width or precision.
    const FormatArg pool[] = {FormatArg(-1),
                              FormatArg(~0ull),
                              FormatArg(u'c'),
                              FormatArg(wide),
                              FormatArg(narrow),
                              FormatArg(2.5),
                              FormatArg(static_cast<const char16_t*>(nullptr)),
                              FormatArg(9999),
                              FormatArg(-99999999ll),
                              FormatArg(static_cast<const void*>(&wide))};
    for (int round = 0; round < 20000; ++round) {
        std::u16string format;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) format.push_back(alphabet[random() % alphabet.size()]);
        std::vector<FormatArg> args;
        // With 0 to 3 arguments and up to 11 format characters, running out of arguments is a
        // common case.
        const int count = static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) args.push_back(pool[random() % std::size(pool)]);
        const std::u16string out = FormatTextV(format.c_str(), args);
        if (format.find(u'%') == std::u16string::npos) {
            ASSERT_EQ(out, format);
        }
        // Every conversion is bounded by the clamped width or precision (plus a double's digits).
        ASSERT_LE(out.size(), (format.size() + 1) * static_cast<std::size_t>(kMaxFormatWidth + 400));
    }
}

}  // namespace
}  // namespace plat
