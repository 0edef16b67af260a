// Colour texts: r,g,b, #RRGGBB and the 179 names.
#include "netui/controls/named_colors.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/ui/qt_convert.h"

using plat::RGB;

// Checks how CXNamedColors reads colour texts and that its name table is complete and in order. A
// text may be numbers with commas, a # with six hex digits or a name in any case; the result is an
// RGB value or, for a system colour, kSystemBit joined with an index.
TEST(NamedColors, ColourTextsParseAsTheControlExpects) {
    struct Case {
        const char16_t* text;
        plat::COLORREF value;
    };
    // Numbers keep their low eight bits: 300 gives 300 - 256 = 44, 256 gives 0 and -1 gives 255. A
    // part left out counts as 0, so "0,128" has no blue. Malformed and unknown texts give 0, the
    // same value as black, so the result alone cannot tell a caller that parsing failed.
    const Case cases[] = {
        {u"Gray", RGB(0x7F, 0x7F, 0x7F)},
        {u"gray", RGB(0x7F, 0x7F, 0x7F)},
        {u"#00FF00", RGB(0, 255, 0)},
        {u"#0F0", 0},
        {u"#00FF0", 0},
        {u"#00FF000", 0},
        {u"#GG0000", 0},
        {u"0,128", RGB(0, 128, 0)},
        {u"255,128,64", RGB(255, 128, 64)},
        {u"300,256,-1", RGB(44, 0, 255)},
        {u" 12 , 34 ,56", RGB(12, 34, 56)},
        {u"BlanchedAlmond", RGB(0xFF, 0xFF, 0xCD)},
        {u"YELLOWGREEN", RGB(0x8B, 0xCD, 0x32)},
        {u"AliceBlue", RGB(0xF0, 0xF8, 0xFF)},
        {u"NoSuchColour", 0},
        {u"", 0},
        {u"Window", CXNamedColors::kSystemBit | 5},
        {u"controllightlight", CXNamedColors::kSystemBit | 20},
        {u"ScrollBar", CXNamedColors::kSystemBit | 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXNamedColors::Parse(c.text), c.value) << plat::ToQString(c.text).toStdString();
}

TEST(NamedColors, TheTableHoldsEveryNameOnceInLookupOrder) {
    ASSERT_EQ(CXNamedColors::GetNameCount(), 179);
    std::set<QString> seen;
    for (int i = 0; i < CXNamedColors::GetNameCount(); ++i) {
        // Names are compared in lower case because Parse ignores case: two entries differing just
        // in case would clash there. The set's insert reports false for such a repeat.
        const QString name = plat::ToQString(CXNamedColors::GetName(i)).toLower();
        EXPECT_FALSE(name.isEmpty()) << i;
        EXPECT_TRUE(seen.insert(name).second) << name.toStdString();
        // The 140 web colours come first, the 39 system colours after them.
        EXPECT_EQ((CXNamedColors::GetNameValue(i) & CXNamedColors::kSystemBit) != 0, i >= 140)
            << name.toStdString();
    }
    // Pins the last entry of both groups: 140 web colours end at index 139, and 39 more end at
    // 178.
    EXPECT_EQ(CXNamedColors::GetName(139), u"YellowGreen");
    EXPECT_EQ(CXNamedColors::GetName(178), u"WindowText");
}

TEST(NamedColors, SystemColoursResolveAtUse) {
    const CXNamedColors text(u"WindowText");
    EXPECT_TRUE(text.IsSystemColor());
    EXPECT_EQ(text.GetColorValue(), CXNamedColors::kSystemBit | 8);
    EXPECT_EQ(CXNamedColors(u"Teal").GetRGB(), RGB(0, 0x80, 0x80));
    EXPECT_FALSE(CXNamedColors(u"Teal").IsSystemColor());
}
