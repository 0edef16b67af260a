/*
 * Converts between UTF-8, UTF-16 and UTF-32, and compares, searches, trims and parses UTF-16 text.
 * Both conversions from UTF-8 share one decoding loop that hands code points to a callback, and
 * both conversions to UTF-8 share one append function, so bad input is replaced by the same rules.
 * The case-insensitive calls are stacked: search uses equality, equality uses comparison, and
 * comparison lowercases one UTF-16 unit at a time, so characters outside the BMP match only
 * exactly.
 */
#include "platform/sys/utf16.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <climits>

namespace plat {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The case tables come from the C library's UTF-8 locale, independent of the process locale.
locale_t CaseLocale() {
    // Created on first use and kept for the life of the process. It is null if the C library lacks
    // this locale, and MapCase then changes ASCII letters only.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

char16_t MapCase(char16_t c, bool upper) {
    // ASCII needs no locale: the two cases lie 0x20 apart, as 'a' (0x61) and 'A' (0x41).
    if (c < 0x80) {
        if (upper)
            return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
    }
    // Half of a surrogate pair has no case of its own, so it passes through unchanged.
    if (IsHighSurrogate(c) || IsLowSurrogate(c))
        return c;
    const locale_t locale = CaseLocale();
    if (locale == static_cast<locale_t>(nullptr))
        return c;
    const wint_t mapped = upper ? towupper_l(c, locale) : towlower_l(c, locale);
    // Only one-to-one mappings inside the BMP, as the Windows calls do.
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Code points of UTF-8 text, in order. A bad lead byte, a truncated or overlong sequence, a
// surrogate or a value past U+10FFFF gives one U+FFFD, and the bytes after the bad lead are
// looked at again.
template <class Sink>
void DecodeUtf8(std::string_view text, Sink emit) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            emit(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // C0 and C1 could only begin overlong forms and F5 upwards would exceed U+10FFFF, so they
        // fall to the last branch together with stray continuation bytes. `min` is the smallest
        // value that needs the given length.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            emit(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (p[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[j] & 0x3F);
        }
        // `cp < min` catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
        if (!ok || cp < min || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp)) {
            emit(kReplacement);
            // Only the lead is skipped, so valid text after it survives: E2 82 41 gives U+FFFD for
            // E2, another for 82, then 'A'.
            ++i;
            continue;
        }
        emit(cp);
        i = j;
    }
}

// Appends one code point; a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp))
        cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // The byte count is an upper bound, since even a four-byte sequence yields just two units.
    out.reserve(text.size());
    DecodeUtf8(text, [&out](char32_t cp) {
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten bits DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Only a high unit directly followed by a low one is joined, and the extra step of `i`
        // consumes the low one. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (IsHighSurrogate(cp) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);  // a lone surrogate becomes U+FFFD
    }
    return out;
}

std::u32string Utf8ToUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    DecodeUtf8(text, [&out](char32_t cp) { out.push_back(cp); });
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

char16_t ToLower(char16_t c) {
    return MapCase(c, false);
}
char16_t ToUpper(char16_t c) {
    return MapCase(c, true);
}

std::u16string ToLower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = ToLower(c);
    return out;
}

std::u16string ToUpper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = ToUpper(c);
    return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return CompareNoCase(a, b) == 0;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = ToLower(a[i]);
        const char16_t y = ToLower(b[i]);
        // The order is that of the lowercased units, so '_' (0x5F) sorts before 'A', which counts
        // as 0x61.
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With a common prefix the shorter text comes first.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::size_t FindNoCase(std::u16string_view haystack, std::u16string_view needle) {
    if (needle.size() > haystack.size())
        return std::u16string_view::npos;
    // An empty needle matches at 0, even in an empty haystack. The size test above keeps the
    // slices within bounds.
    for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        if (EqualsNoCase(haystack.substr(i, needle.size()), needle))
            return i;
    }
    return std::u16string_view::npos;
}

std::u16string Trim(std::u16string_view text, std::u16string_view chars) {
    const std::size_t first = text.find_first_not_of(chars);
    if (first == std::u16string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(chars);
    // Both ends are inclusive, hence the + 1: "  ab " has first 2 and last 3, so two units are
    // kept.
    return std::u16string(text.substr(first, last - first + 1));
}

int ToInt(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // The limit is one above INT_MAX because that is the magnitude of INT_MIN. Stopping here
        // also keeps `value` far inside long long, however many digits follow.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;  // saturated below
    }
    if (negative)
        return value > static_cast<long long>(INT_MAX) ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::u16string FromInt(long long value) {
    const std::string digits = std::to_string(value);
    // Digits and the minus sign are ASCII, so each char widens directly to one UTF-16 unit.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace plat
