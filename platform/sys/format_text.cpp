/*
 * Renders printf-style UTF-16 format text from typed arguments instead of a C argument list.
 * FormatTextV gives the text to a Formatter, which copies plain characters, parses each conversion
 * into a ConversionSpecifier and passes it with the next argument to one of the Append functions.
 * The kind stored in the argument decides how its value is read, so a conversion of another type
 * still yields text. Arguments are used up strictly in order, with the numbers for '*' taken
 * before the value they apply to.
 */
#include "platform/sys/format_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/sys/utf16.h"

namespace plat {
namespace {

// How a length mark changes the width of an integer argument.
enum class Length { Keep, Char, Short, LongLong };

// One parsed conversion, filled from left to right by Conversion. The renderers get it as const;
// AppendInteger makes a copy because %p overrides the precision and the '#' flag.
struct ConversionSpecifier {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alt = false;
    int width = 0;
    int precision = -1;  // -1: none given
    Length length = Length::Keep;
    bool narrowMark = false;  // 'h' before c/s: a narrow character or string is expected
    char16_t conversion = 0;
};

// Stops at the first zero or at the capacity, so a full buffer needs no terminator. The view owns
// nothing: the buffer must stay alive and unchanged while the view is in use.
std::u16string_view BoundedView(const char16_t* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n] != 0) ++n;
    return {text, n};
}

std::string_view BoundedView(const char* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n] != 0) ++n;
    return {text, n};
}

void Pad(std::u16string& out, int count, char16_t fill) {
    // A body wider than its field gives a negative count, which adds nothing.
    if (count > 0)
        out.append(static_cast<std::size_t>(count), fill);
}

// Appends `body` padded to the width, spaces on the side the '-' flag chooses.
void AppendPadded(std::u16string& out, const ConversionSpecifier& conv, std::u16string_view body) {
    // The size is capped before the cast so that a huge text cannot turn into a negative int. The
    // width never exceeds the same cap, so such a body simply gets no padding.
    const int padding = conv.width - static_cast<int>(std::min<std::size_t>(body.size(), kMaxFormatWidth));
    if (!conv.left)
        Pad(out, padding, u' ');
    out += body;
    if (conv.left)
        Pad(out, padding, u' ');
}

bool IsInteger(const FormatArg& arg) {
    using K = FormatArg::Kind;
    // Doubles do not count as integers here: one supplied for '*' is used up but sets no width or
    // precision.
    return arg.kind() == K::Signed || arg.kind() == K::Unsigned || arg.kind() == K::Char16 ||
           arg.kind() == K::Pointer;
}

bool IsText(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::WideText || arg.kind() == FormatArg::Kind::NarrowText;
}

std::u16string TextOf(const FormatArg& arg) {
    // The placeholder is ordinary text from here on, so a precision cuts it too: %.3s of a null
    // pointer gives "(nu".
    if (arg.isNull())
        return u"(null)";
    if (arg.kind() == FormatArg::Kind::WideText)
        return std::u16string(arg.wide());
    return Utf8ToUtf16(arg.narrow());
}

// A double as a 64-bit integer, truncated toward zero and saturated (NaN gives 0).
std::uint64_t DoubleBits(double value) {
    if (std::isnan(value))
        return 0;
    // As a double this bound is exactly 2^63, so the test catches every value too large for the
    // cast below, which would otherwise be undefined.
    if (value >= 9223372036854775807.0)
        return static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
    if (value <= -9223372036854775808.0)
        return static_cast<std::uint64_t>(std::numeric_limits<long long>::min());
    return static_cast<std::uint64_t>(static_cast<long long>(value));
}

std::u16string Digits(std::uint64_t magnitude, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string digits;
    // Runs at least once so that 0 gives "0". The lowest digit comes first, hence the reversal.
    do {
        digits.push_back(static_cast<char16_t>(set[magnitude % base]));
        magnitude /= base;
    } while (magnitude != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// %d %i %u %o %x %X %p with a number (integer or double) argument.
void AppendInteger(std::u16string& out, const ConversionSpecifier& given, const FormatArg& arg) {
    ConversionSpecifier conv = given;
    std::uint64_t bits = 0;
    int width = 64;
    if (arg.kind() == FormatArg::Kind::Double) {
        bits = DoubleBits(arg.asDouble());
    } else {
        bits = arg.bits();
        // Raises small widths to 32 bits, as C's promotion to int does; only a length mark narrows
        // the value further. A double keeps the 64 bits set above.
        width = std::max(arg.width(), 32);
    }
    switch (conv.length) {
        case Length::Char:
            width = 8;
            break;
        case Length::Short:
            width = 16;
            break;
        case Length::LongLong:
            width = 64;
            break;
        case Length::Keep:
            break;
    }
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its own mask. For %hd the
    // width is 16, the mask 0xFFFF and the sign bit 0x8000.
    const std::uint64_t mask = width >= 64 ? ~0ull : (1ull << width) - 1;
    const std::uint64_t value = bits & mask;
    const std::uint64_t top = 1ull << (width - 1);

    const char16_t c = conv.conversion;
    const bool isSigned = c == u'd' || c == u'i';
    bool negative = false;
    std::uint64_t magnitude = value;
    if (isSigned && (value & top) != 0) {
        negative = true;
        // Negates in unsigned arithmetic, so the lowest value cannot overflow. With %hd, 0xFFFE
        // becomes magnitude 2 and prints as -2, while 0x8000 becomes 32768.
        magnitude = (~value + 1) & mask;
    }
    if (c == u'p') {  // the Windows form: all hexadecimal digits of a 64-bit pointer, upper case
        // A given precision also switches off the '0' flag below, so a wider field is filled with
        // spaces.
        conv.precision = 16;
        conv.alt = false;
    }
    const unsigned base = c == u'o' ? 8 : (c == u'x' || c == u'X' || c == u'p') ? 16 : 10;
    // As in C, an explicit precision of 0 prints no digits for the value 0; the sign and the
    // padding remain.
    std::u16string digits = conv.precision == 0 && magnitude == 0
                                ? std::u16string()
                                : Digits(magnitude, base, c == u'X' || c == u'p');
    // For integers the precision is a minimum number of digits, without the sign: %.5d of -42
    // gives -00042.
    if (conv.precision > static_cast<int>(digits.size())) {
        digits.insert(0, static_cast<std::size_t>(conv.precision) - digits.size(), u'0');
    }
    std::u16string prefix;
    if (isSigned) {
        if (negative) {
            prefix = u"-";
        } else if (conv.plus) {
            prefix = u"+";
        } else if (conv.space) {
            prefix = u" ";
        }
    }
    // Runs after the precision has added its zeros, so no second one is put in front: %#.3o of 8
    // gives 010. An empty digit string, from %#.0o of 0, becomes "0".
    if (conv.alt && base == 8 && (digits.empty() || digits.front() != u'0'))
        digits.insert(0, 1, u'0');
    if (conv.alt && base == 16 && magnitude != 0)
        prefix = c == u'X' ? u"0X" : u"0x";

    const int length = static_cast<int>(prefix.size() + digits.size());
    // Zeros go between prefix and digits: %06d of -42 gives -00042 and %#06x of 255 gives 0x00ff.
    // The '-' flag or a given precision turns zero filling off, as in C.
    if (conv.zero && !conv.left && conv.precision < 0) {
        out += prefix;
        Pad(out, conv.width - length, u'0');
        out += digits;
        return;
    }
    AppendPadded(out, conv, prefix + digits);
}

// %c %C.
void AppendChar(std::u16string& out, const ConversionSpecifier& conv, const FormatArg& arg) {
    std::u16string body;
    if (IsText(arg)) {
        const std::u16string text = TextOf(arg);
        // Text under %c shows its first UTF-16 unit; null or empty text leaves only the padding.
        if (!arg.isNull() && !text.empty())
            body = text.substr(0, 1);
    } else {
        std::uint64_t bits = arg.kind() == FormatArg::Kind::Double ? DoubleBits(arg.asDouble()) : arg.bits();
        // A char16_t argument keeps its 16 bits even under %C, whereas a plain number is cut to 8
        // there: 0x141 gives 0x41, 'A'.
        const bool narrow =
            arg.kind() != FormatArg::Kind::Char16 && (conv.conversion == u'C' || conv.narrowMark);
        bits &= narrow ? 0xFF : 0xFFFF;  // a narrow character is taken as Latin-1
        // Character 0 is left out, so %c puts no terminator into the middle of the result.
        if (bits != 0)
            body.push_back(static_cast<char16_t>(bits));
    }
    AppendPadded(out, conv, body);
}

// Text for an integer given to %s. A pointer comes out in upper-case hexadecimal without the
// leading zeros that %p adds; the signed kind is read back as signed to keep its minus.
std::u16string Decimal(const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::Signed:
            return FromInt(static_cast<long long>(arg.bits()));
        case FormatArg::Kind::Pointer:
            return Digits(arg.bits(), 16, true);
        default:
            return Digits(arg.bits(), 10, false);
    }
}

std::u16string ShortDouble(double value) {
    // Enough for %g, which keeps six significant digits and switches to an exponent for very large
    // or small values.
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%g", value);
    return Utf8ToUtf16(std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
}

// %s %S.
void AppendString(std::u16string& out, const ConversionSpecifier& conv, const FormatArg& arg) {
    std::u16string body;
    if (IsText(arg)) {
        body = TextOf(arg);
        // The precision limits only text arguments; a number shown through %s keeps all its
        // digits.
        if (conv.precision >= 0 && static_cast<std::size_t>(conv.precision) < body.size()) {
            // Counts UTF-16 units. A cut right after a high surrogate moves back by one, so %.1s
            // of a text that starts with a surrogate pair gives an empty body.
            std::size_t cut = static_cast<std::size_t>(conv.precision);
            if (cut > 0 && body[cut - 1] >= 0xD800 && body[cut - 1] <= 0xDBFF)
                --cut;  // keep pairs whole
            body.resize(cut);
        }
    } else if (arg.kind() == FormatArg::Kind::Char16) {
        body.push_back(static_cast<char16_t>(arg.bits()));
    } else if (arg.kind() == FormatArg::Kind::Double) {
        body = ShortDouble(arg.asDouble());
    } else {
        body = Decimal(arg);
    }
    AppendPadded(out, conv, body);
}

// %e %E %f %F %g %G %a %A, through the C library with a conversion built here.
void AppendDouble(std::u16string& out, const ConversionSpecifier& conv, const FormatArg& arg) {
    double value = arg.asDouble();
    // Integers are converted by value, signed ones through long long so that the minus survives:
    // %.1f of a signed -3 gives -3.0.
    if (arg.kind() == FormatArg::Kind::Signed) {
        value = static_cast<double>(static_cast<long long>(arg.bits()));
    } else if (arg.kind() != FormatArg::Kind::Double) {
        value = static_cast<double>(arg.bits());
    }
    // The length mark is left out because the value passed on is a plain double. Width and flags
    // go to snprintf, so AppendPadded is not needed afterwards.
    std::string format = "%";
    if (conv.left)
        format += '-';
    if (conv.plus)
        format += '+';
    if (conv.space)
        format += ' ';
    if (conv.zero)
        format += '0';
    if (conv.alt)
        format += '#';
    if (conv.width > 0)
        format += std::to_string(conv.width);
    if (conv.precision >= 0)
        format += '.' + std::to_string(conv.precision);
    format += static_cast<char>(conv.conversion);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Safe: the format holds only the flags, two bounded numbers and one floating conversion.
    const int needed = std::snprintf(nullptr, 0, format.c_str(), value);
    if (needed <= 0)
        return;
    // The first call only measures. The extra place is for the zero that snprintf writes at the
    // end, which the resize below removes.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
#pragma GCC diagnostic pop
    text.resize(static_cast<std::size_t>(needed));
    out += Utf8ToUtf16(text);
}

// Reads digits at `p`, clamped to kMaxFormatWidth.
int ReadNumber(const char16_t*& p) {
    int value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // The cap is applied at each digit, so a long run cannot build up a huge number, yet all
        // its digits are consumed and none leaks into the output.
        value = std::min(value * 10 + (*p - u'0'), kMaxFormatWidth);
        ++p;
    }
    return value;
}

// Meant for one Run per object: Run moves the output away, and the argument position is not set
// back to the start.
class Formatter {
public:
    explicit Formatter(FormatArgs args) : m_args(args) {}

    std::u16string Run(const char16_t* format) {
        const char16_t* p = format;
        while (*p != 0) {
            if (*p != u'%') {
                m_out.push_back(*p++);
                continue;
            }
            p = Conversion(p);
        }
        return std::move(m_out);
    }

private:
    const FormatArg* Next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

    // '*': an integer argument gives the number; anything else (or nothing) gives none.
    bool StarValue(int& value) {
        const FormatArg* arg = Next();
        if (arg == nullptr || !IsInteger(*arg))
            return false;
        // The other kinds are read as unsigned 32-bit numbers, so an unsigned 0xFFFFFFFF is
        // clamped to the largest width instead of being taken as -1.
        const long long n = arg->kind() == FormatArg::Kind::Signed
                                ? static_cast<long long>(arg->bits())
                                : static_cast<long long>(arg->bits() & 0xFFFFFFFFull);
        value = static_cast<int>(std::clamp<long long>(n, -kMaxFormatWidth, kMaxFormatWidth));
        return true;
    }

    // Handles one conversion starting at the '%' at `start`; returns where the text goes on.
    const char16_t* Conversion(const char16_t* start) {
        const char16_t* p = start + 1;
        ConversionSpecifier conv;
        // Flags may come in any order and may repeat. A leading '0' is consumed here, so %010d
        // reads as the zero flag and width 10.
        for (;; ++p) {
            if (*p == u'-')
                conv.left = true;
            else if (*p == u'+')
                conv.plus = true;
            else if (*p == u' ')
                conv.space = true;
            else if (*p == u'0')
                conv.zero = true;
            else if (*p == u'#')
                conv.alt = true;
            else
                break;
        }
        if (*p == u'*') {
            ++p;
            int width = 0;
            if (StarValue(width)) {
                // As in C, a negative width from '*' means left alignment: -8 acts like the '-'
                // flag with width 8.
                if (width < 0)
                    conv.left = true;
                conv.width = width < 0 ? -width : width;
            }
        } else {
            conv.width = ReadNumber(p);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                int precision = -1;
                // A negative or unusable '*' counts as no precision at all, while a '.' without
                // digits reads as precision 0 in the branch below.
                conv.precision = StarValue(precision) && precision >= 0 ? precision : -1;
            } else {
                conv.precision = ReadNumber(p);
            }
        }
        p = ReadLength(p, conv);
        if (*p == 0) {  // unfinished at the end of the text: kept as it stands
            m_out.append(start, p);
            return p;
        }
        conv.conversion = *p++;
        switch (conv.conversion) {
            case u'%':
                m_out.push_back(u'%');
                break;
            case u'n':
                break;  // never writes through an argument, and takes none
            case u'd':
            case u'i':
            case u'u':
            case u'o':
            case u'x':
            case u'X':
            case u'p':
                WithArgument(conv, AppendInteger);
                break;
            case u'c':
            case u'C':
                WithArgument(conv, AppendChar);
                break;
            case u's':
            case u'S':
                WithArgument(conv, AppendString);
                break;
            case u'e':
            case u'E':
            case u'f':
            case u'F':
            case u'g':
            case u'G':
            case u'a':
            case u'A':
                WithArgument(conv, AppendDouble);
                break;
            default:
                // Takes no argument, so the conversions that follow still get theirs.
                m_out.append(start, p);
                break;  // unknown: copied literally
        }
        return p;
    }

    static const char16_t* ReadLength(const char16_t* p, ConversionSpecifier& conv) {
        // The longer marks are tested first, or "hh" would be read as a single 'h'. Each && stops
        // at a mismatch, so the terminating zero is never passed.
        if (p[0] == u'h' && p[1] == u'h') {
            conv.length = Length::Char;
            return p + 2;
        }
        if (p[0] == u'l' && p[1] == u'l') {
            conv.length = Length::LongLong;
            return p + 2;
        }
        if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            conv.length = Length::LongLong;
            return p + 3;
        }
        // Leaves the length at Keep, so the mark is skipped without cutting a 64-bit argument to
        // 32 bits.
        if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2')
            return p + 3;
        switch (*p) {
            case u'h':
                // Serves two uses: 16 bits for the integer conversions, and a narrow character for
                // %c. Text arguments ignore it, since their own kind tells narrow from wide.
                conv.length = Length::Short, conv.narrowMark = true;
                return p + 1;
            case u'q':
            case u'j':
                conv.length = Length::LongLong;
                return p + 1;
            case u'l':
            case u'w':
            case u'L':
            case u'z':
            case u't':
            case u'I':
                // These marks are skipped without effect, because the argument carries its own
                // width: %ld prints a 64-bit value whole.
                return p + 1;
            default:
                return p;
        }
    }

    using Renderer = void (*)(std::u16string&, const ConversionSpecifier&, const FormatArg&);

    // Renders the next argument; a text argument under a number conversion shows as text.
    void WithArgument(const ConversionSpecifier& conv, Renderer render) {
        const FormatArg* arg = Next();
        if (arg == nullptr)
            return;  // no argument left: renders as nothing
        const char16_t c = conv.conversion;
        // Width and precision still apply, the precision as a cut: %.1f given "abc" shows "a".
        if (IsText(*arg) && c != u's' && c != u'S' && c != u'c' && c != u'C') {
            AppendString(m_out, conv, *arg);
            return;
        }
        render(m_out, conv, *arg);
    }

    FormatArgs m_args;
    std::size_t m_next = 0;
    std::u16string m_out;
};

}  // namespace

FormatArg::FormatArg(const char16_t* text) : m_kind(Kind::WideText) {
    // A string view must not be built from a null pointer, so null is kept as a flag, which TextOf
    // turns into its placeholder.
    if (text == nullptr) {
        m_null = true;
    } else {
        m_wide = std::u16string_view(text);
    }
}

FormatArg::FormatArg(const char* text) : m_kind(Kind::NarrowText) {
    if (text == nullptr) {
        m_null = true;
    } else {
        m_narrow = std::string_view(text);
    }
}

FormatArg FormatArg::FromBuffer(const char16_t* text, std::size_t capacity) {
    // Null takes the pointer constructor, which sets the null flag; a bounded view of it would be
    // read at once.
    return text == nullptr ? FormatArg(text) : FormatArg(BoundedView(text, capacity));
}

FormatArg FormatArg::FromBuffer(const char* text, std::size_t capacity) {
    return text == nullptr ? FormatArg(text) : FormatArg(BoundedView(text, capacity));
}

std::u16string FormatTextV(const char16_t* format, FormatArgs args) {
    // A null format is a caller's error and throws, whereas running out of memory below gives an
    // empty string and drops what was already rendered.
    if (format == nullptr)
        throw std::invalid_argument("FormatTextV: null format");
    try {
        return Formatter(args).Run(format);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace plat
