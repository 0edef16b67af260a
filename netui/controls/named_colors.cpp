/*
 * Translates colour text into COLORREF values. Parse accepts three forms, tested in this order:
 * decimal parts with commas, a # with six hex digits, and a name from the table. Its result is
 * either a plain colour or a system colour index tagged with kSystemBit, and it has to go through
 * Resolve before drawing. An object keeps the unresolved value and resolves it on each GetRGB, so
 * a system colour is looked up at the time of use.
 */
#include "netui/controls/named_colors.h"

#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/qt_convert.h"
#include "platform/ui/sys_colors.h"

using plat::COLORREF;

namespace {

struct NamedColor {
    // The table's size is written out by hand and must match its rows: spare entries would have a
    // null name, which the lookup in Parse would then read.
    const char16_t* name;
    COLORREF value;  // 0x00BBGGRR, or kSystemBit | index
};

// Lets the table use the web order while COLORREF has red in the low byte: 0x6495ED is stored as
// 0x00ED9564.
constexpr COLORREF Hex(std::uint32_t rrggbb) {
    return plat::RGB(static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
                     static_cast<int>(rrggbb & 0xFF));
}
// Stores the index, not the colour, so the table can be constant while the system colours change.
constexpr COLORREF Sys(int index) {
    return CXNamedColors::kSystemBit | static_cast<COLORREF>(index);
}

// The web colours keep the values this control has always drawn them with; three of them
// (BlanchedAlmond, Gray, YellowGreen) differ from the CSS keywords of the same name.
constexpr std::array<NamedColor, 179> kNames{{
    {u"AliceBlue", Hex(0xF0F8FF)},
    {u"AntiqueWhite", Hex(0xFAEBD7)},
    {u"Aqua", Hex(0x00FFFF)},
    {u"Aquamarine", Hex(0x7FFFD4)},
    {u"Azure", Hex(0xF0FFFF)},
    {u"Beige", Hex(0xF5F5DC)},
    {u"Bisque", Hex(0xFFE4C4)},
    {u"Black", Hex(0x000000)},
    {u"BlanchedAlmond", Hex(0xFFFFCD)},
    {u"Blue", Hex(0x0000FF)},
    {u"BlueViolet", Hex(0x8A2BE2)},
    {u"Brown", Hex(0xA52A2A)},
    {u"Burlywood", Hex(0xDEB887)},
    {u"CadetBlue", Hex(0x5F9EA0)},
    {u"Chartreuse", Hex(0x7FFF00)},
    {u"Chocolate", Hex(0xD2691E)},
    {u"Coral", Hex(0xFF7F50)},
    {u"CornflowerBlue", Hex(0x6495ED)},
    {u"Cornsilk", Hex(0xFFF8DC)},
    {u"Crimson", Hex(0xDC143C)},
    {u"Cyan", Hex(0x00FFFF)},
    {u"DarkBlue", Hex(0x00008B)},
    {u"DarkCyan", Hex(0x008B8B)},
    {u"DarkGoldenRod", Hex(0xB8860B)},
    {u"DarkGray", Hex(0xA9A9A9)},
    {u"DarkGreen", Hex(0x006400)},
    {u"DarkKhaki", Hex(0xBDB76B)},
    {u"DarkMagenta", Hex(0x8B008B)},
    {u"DarkOliveGreen", Hex(0x556B2F)},
    {u"DarkOrange", Hex(0xFF8C00)},
    {u"DarkOrchid", Hex(0x9932CC)},
    {u"DarkRed", Hex(0x8B0000)},
    {u"DarkSalmon", Hex(0xE9967A)},
    {u"DarkSeaGreen", Hex(0x8FBC8F)},
    {u"DarkSlateBlue", Hex(0x483D8B)},
    {u"DarkSlateGray", Hex(0x2F4F4F)},
    {u"DarkTurquoise", Hex(0x00CED1)},
    {u"DarkViolet", Hex(0x9400D3)},
    {u"DeepPink", Hex(0xFF1493)},
    {u"DeepSkyBlue", Hex(0x00BFFF)},
    {u"DimGray", Hex(0x696969)},
    {u"DodgerBlue", Hex(0x1E90FF)},
    {u"FireBrick", Hex(0xB22222)},
    {u"FloralWhite", Hex(0xFFFAF0)},
    {u"ForestGreen", Hex(0x228B22)},
    {u"Fuchsia", Hex(0xFF00FF)},
    {u"Gainsboro", Hex(0xDCDCDC)},
    {u"GhostWhite", Hex(0xF8F8FF)},
    {u"Gold", Hex(0xFFD700)},
    {u"GoldenRod", Hex(0xDAA520)},
    {u"Gray", Hex(0x7F7F7F)},
    {u"Green", Hex(0x008000)},
    {u"GreenYellow", Hex(0xADFF2F)},
    {u"HoneyDew", Hex(0xF0FFF0)},
    {u"HotPink", Hex(0xFF69B4)},
    {u"IndianRed", Hex(0xCD5C5C)},
    {u"Indigo", Hex(0x4B0082)},
    {u"Ivory", Hex(0xFFFFF0)},
    {u"Khaki", Hex(0xF0E68C)},
    {u"Lavender", Hex(0xE6E6FA)},
    {u"LavenderBlush", Hex(0xFFF0F5)},
    {u"Lawngreen", Hex(0x7CFC00)},
    {u"LemonChiffon", Hex(0xFFFACD)},
    {u"LightBlue", Hex(0xADD8E6)},
    {u"LightCoral", Hex(0xF08080)},
    {u"LightCyan", Hex(0xE0FFFF)},
    {u"LightGoldenRodYellow", Hex(0xFAFAD2)},
    {u"LightGreen", Hex(0x90EE90)},
    {u"LightGrey", Hex(0xD3D3D3)},
    {u"LightPink", Hex(0xFFB6C1)},
    {u"LightSalmon", Hex(0xFFA07A)},
    {u"LightSeaGreen", Hex(0x20B2AA)},
    {u"LightSkyBlue", Hex(0x87CEFA)},
    {u"LightSlateGray", Hex(0x778899)},
    {u"LightSteelBlue", Hex(0xB0C4DE)},
    {u"LightYellow", Hex(0xFFFFE0)},
    {u"Lime", Hex(0x00FF00)},
    {u"LimeGreen", Hex(0x32CD32)},
    {u"Linen", Hex(0xFAF0E6)},
    {u"Magenta", Hex(0xFF00FF)},
    {u"Maroon", Hex(0x800000)},
    {u"MediumAquamarine", Hex(0x66CDAA)},
    {u"MediumBlue", Hex(0x0000CD)},
    {u"MediumOrchid", Hex(0xBA55D3)},
    {u"MediumPurple", Hex(0x9370DB)},
    {u"MediumSeaGreen", Hex(0x3CB371)},
    {u"MediumSlateBlue", Hex(0x7B68EE)},
    {u"MediumSpringGreen", Hex(0x00FA9A)},
    {u"MediumTurquoise", Hex(0x48D1CC)},
    {u"MediumVioletRed", Hex(0xC71585)},
    {u"MidnightBlue", Hex(0x191970)},
    {u"MintCream", Hex(0xF5FFFA)},
    {u"MistyRose", Hex(0xFFE4E1)},
    {u"Moccasin", Hex(0xFFE4B5)},
    {u"NavajoWhite", Hex(0xFFDEAD)},
    {u"Navy", Hex(0x000080)},
    {u"OldLace", Hex(0xFDF5E6)},
    {u"Olive", Hex(0x808000)},
    {u"OliveDrab", Hex(0x6B8E23)},
    {u"Orange", Hex(0xFFA500)},
    {u"OrangeRed", Hex(0xFF4500)},
    {u"Orchid", Hex(0xDA70D6)},
    {u"PaleGoldenRod", Hex(0xEEE8AA)},
    {u"PaleGreen", Hex(0x98FB98)},
    {u"PaleTurquoise", Hex(0xAFEEEE)},
    {u"PaleVioletRed", Hex(0xDB7093)},
    {u"PapayaWhip", Hex(0xFFEFD5)},
    {u"PeachPuff", Hex(0xFFDAB9)},
    {u"Peru", Hex(0xCD853F)},
    {u"Pink", Hex(0xFFC0CB)},
    {u"Plum", Hex(0xDDA0DD)},
    {u"PowderBlue", Hex(0xB0E0E6)},
    {u"Purple", Hex(0x800080)},
    {u"Red", Hex(0xFF0000)},
    {u"RosyBrown", Hex(0xBC8F8F)},
    {u"RoyalBlue", Hex(0x4169E1)},
    {u"SaddleBrown", Hex(0x8B4513)},
    {u"Salmon", Hex(0xFA8072)},
    {u"SandyBrown", Hex(0xF4A460)},
    {u"SeaGreen", Hex(0x2E8B57)},
    {u"SeaShell", Hex(0xFFF5EE)},
    {u"Sienna", Hex(0xA0522D)},
    {u"Silver", Hex(0xC0C0C0)},
    {u"SkyBlue", Hex(0x87CEEB)},
    {u"SlateBlue", Hex(0x6A5ACD)},
    {u"SlateGray", Hex(0x708090)},
    {u"Snow", Hex(0xFFFAFA)},
    {u"SpringGreen", Hex(0x00FF7F)},
    {u"SteelBlue", Hex(0x4682B4)},
    {u"Tan", Hex(0xD2B48C)},
    {u"Teal", Hex(0x008080)},
    {u"Thistle", Hex(0xD8BFD8)},
    {u"Tomato", Hex(0xFF6347)},
    {u"Turquoise", Hex(0x40E0D0)},
    {u"Violet", Hex(0xEE82EE)},
    {u"Wheat", Hex(0xF5DEB3)},
    {u"White", Hex(0xFFFFFF)},
    {u"WhiteSmoke", Hex(0xF5F5F5)},
    {u"Yellow", Hex(0xFFFF00)},
    {u"YellowGreen", Hex(0x8BCD32)},
    // System colours.
    {u"ActiveBorder", Sys(10)},
    {u"ActiveCaption", Sys(2)},
    {u"ActiveCaptionText", Sys(9)},
    {u"AppWorkspace", Sys(12)},
    {u"Background", Sys(1)},
    {u"BtnFace", Sys(15)},
    {u"BtnHighlight", Sys(20)},
    {u"BtnHilight", Sys(20)},
    {u"BtnShadow", Sys(16)},
    {u"BtnText", Sys(18)},
    {u"CaptionText", Sys(9)},
    {u"Control", Sys(15)},
    {u"ControlDark", Sys(16)},
    {u"ControlDarkDark", Sys(21)},
    {u"ControlLight", Sys(20)},
    {u"ControlLightLight", Sys(20)},
    {u"ControlText", Sys(18)},
    {u"Desktop", Sys(1)},
    {u"GradientActiveCaption", Sys(27)},
    {u"GradientInactiveCaption", Sys(28)},
    {u"GrayText", Sys(17)},
    {u"Highlight", Sys(13)},
    {u"HighlightText", Sys(14)},
    {u"HotLight", Sys(26)},
    {u"HotTrack", Sys(26)},
    {u"InactiveBorder", Sys(11)},
    {u"InactiveCaption", Sys(3)},
    {u"InactiveCaptionText", Sys(19)},
    {u"Info", Sys(24)},
    {u"InfoBk", Sys(24)},
    {u"InfoText", Sys(23)},
    {u"Menu", Sys(4)},
    {u"MenuBar", Sys(30)},
    {u"MenuHilight", Sys(29)},
    {u"MenuText", Sys(7)},
    {u"ScrollBar", Sys(0)},
    {u"Window", Sys(5)},
    {u"WindowFrame", Sys(6)},
    {u"WindowText", Sys(8)},
}};

// Returns 0 to 15, or -1 for anything else, which Parse uses to reject the text.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// _wtoi: leading blanks, an optional sign, digits up to the first non-digit; saturating.
long long DecimalPrefix(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool negative = false;
    // One sign is taken. In "+-5" the minus is then a non-digit, so the result is 0.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    long long v = 0;
    // The cap keeps v * 10 far from overflow however many digits follow. It is 2 to the 40th, a
    // multiple of 256, so a number that reaches it ends as 0 in Mod256.
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        v = std::min<long long>(v * 10 + (s[i] - u'0'), 1LL << 40);
    return negative ? -v : v;
}

int Mod256(long long v) {
    // The remainder of a negative number is negative in C++, so 256 is added and the remainder
    // taken again: -1 gives 255, 300 gives 44 and -256 gives 0.
    return static_cast<int>(((v % 256) + 256) % 256);
}

}  // namespace

// Text that can't be read gives 0, the same value as "Black", so the caller can't tell the two
// apart. Blanks around the text are not removed here: with one in front, a # colour or a name is
// not recognised.
COLORREF CXNamedColors::Parse(std::u16string_view text) {
    // A comma decides before the # does: "#10,20,30" is read as decimals, and its first part is 0
    // because # is not a digit.
    if (text.find(u',') != std::u16string_view::npos) {
        int parts[3] = {0, 0, 0};
        size_t start = 0;
        for (int& part : parts) {
            if (start > text.size())
                break;
            const size_t comma = text.find(u',', start);
            // Each part is read up to its first non-digit and wrapped into 0 to 255: "300,-1,12px"
            // gives 44, 255 and 12. Missing parts stay 0, so "255,128" has no blue, and anything
            // after a third comma is ignored.
            part = Mod256(DecimalPrefix(
                text.substr(start, comma == std::u16string_view::npos ? text.npos : comma - start)));
            if (comma == std::u16string_view::npos)
                break;
            // After a comma at the very end, start equals text.size(); substr accepts that and
            // returns an empty part, which counts as 0.
            start = comma + 1;
        }
        return plat::RGB(parts[0], parts[1], parts[2]);
    }
    if (text.find(u'#') != std::u16string_view::npos) {
        // A # anywhere brings the text here, but it must come first and be followed by exactly six
        // digits; the short three-digit form gives 0.
        if (text.size() != 7 || text[0] != u'#')
            return 0;
        int v[6];
        for (int i = 0; i < 6; ++i)
            if ((v[i] = HexDigit(text[static_cast<size_t>(i) + 1])) < 0)
                return 0;
        // Each pair of digits makes one byte: "#FF8000" gives 15 * 16 + 15 = 255, then 8 * 16 + 0
        // = 128, then 0.
        return plat::RGB(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    }
    // Names match in full and without regard to case. A system name returns its tagged index, so
    // "window" gives kSystemBit | 5, not a colour that can be drawn.
    const QString name = plat::ToQString(text);
    for (const NamedColor& n : kNames)
        if (name.compare(plat::ToQString(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    return 0;
}

// Untagged values lose their top byte, leaving just the three colour bytes. For a tagged one the
// tag is removed first, since GetSysColor expects the bare index.
COLORREF CXNamedColors::Resolve(COLORREF value) {
    if (value & kSystemBit)
        return plat::GetSysColor(static_cast<int>(value & ~kSystemBit));
    return value & 0x00FFFFFF;
}

void CXNamedColors::SetColorFromString(std::u16string_view text) {
    // Kept unresolved; text that can't be read replaces the earlier colour with 0.
    m_value = Parse(text);
}

COLORREF CXNamedColors::GetRGB() const {
    return Resolve(m_value);
}

int CXNamedColors::GetNameCount() {
    return static_cast<int>(kNames.size());
}

// Index runs from 0 in table order, system names included. Outside the table the view is empty;
// otherwise it points at a literal and stays valid for the whole run.
std::u16string_view CXNamedColors::GetName(int index) {
    return index >= 0 && index < GetNameCount() ? std::u16string_view(kNames[static_cast<size_t>(index)].name)
                                                : std::u16string_view();
}

// May return a tagged system index, which needs Resolve before drawing. The 0 for a bad index is
// also the value of "Black", so check the index against GetNameCount.
COLORREF CXNamedColors::GetNameValue(int index) {
    return index >= 0 && index < GetNameCount() ? kNames[static_cast<size_t>(index)].value : 0;
}
