/*
 * Feeds literal texts to the UTF-8 and UTF-16 conversions, the case folding and searching, the
 * trimming and the decimal conversions, and compares the results with literal expectations. The
 * tests share no state and can run in any order. Two of them walk a table of cases and stream the
 * input into the failure message, so that a failing row can be told from its neighbours.
 */
#include "platform/sys/utf16.h"

#include <gtest/gtest.h>

#include <climits>

namespace plat {
namespace {

TEST(Utf16Test, ConvertsEveryEncodingLengthBothWays) {
    const std::string utf8 = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, a-umlaut, euro sign, emoji
    const std::u16string utf16 = u"A\u00E4\u20AC\U0001F600";
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    // The explicit length 3 keeps the embedded NUL and the b; built from the bare literals, both
    // texts would end after the a.
    EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(Utf16Test, BadSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string input;
        std::u16string expected;
    };
    // Each rejected byte gives its own U+FFFD and decoding resumes at the next byte: E2 82 gives
    // two, F4 90 80 80 gives four.
    const Case cases[] = {
        {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong NUL
        {"\x80x", u"\uFFFDx"},                              // lone continuation byte
        {"\xE2\x82", u"\uFFFD\uFFFD"},                      // cut off at the end
        {"\xE2\x82x", u"\uFFFD\uFFFDx"},                    // cut off before a letter, which survives
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.input), c.expected) << c.input;

    // The literals are split because a hex escape takes as many hex digits as follow, and b is
    // one.
    EXPECT_EQ(Utf16ToUtf8(u"a\xD800"
                          u"b"),
              "a\xEF\xBF\xBD"
              "b");                                     // lone high surrogate
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");  // lone low surrogate
}

TEST(Utf16Test, CaseMappingIsOneToOneOverTheBmp) {
    EXPECT_EQ(ToLower(u"ABC \u00C4\u00D6\u00DC \u03A3 \u0416"), u"abc \u00E4\u00F6\u00FC \u03C3 \u0436");
    EXPECT_EQ(ToUpper(u"abc \u00E4 \u03C3 \u0436"), u"ABC \u00C4 \u03A3 \u0416");
    EXPECT_EQ(ToUpper(u'\u00DF'), u'\u00DF');  // sharp s has no single upper-case letter
    EXPECT_EQ(ToLower(u'\xD83D'), u'\xD83D');  // surrogates stay as they are
    EXPECT_EQ(ToLower(u"[_]"), u"[_]");
}

TEST(Utf16Test, ComparesIgnoringCase) {
    EXPECT_TRUE(EqualsNoCase(u"Product.INI", u"product.ini"));
    EXPECT_TRUE(EqualsNoCase(u"\u00C4RGER", u"\u00E4rger"));
    EXPECT_FALSE(EqualsNoCase(u"abc", u"abcd"));
    EXPECT_EQ(CompareNoCase(u"abc", u"ABC"), 0);
    EXPECT_LT(CompareNoCase(u"ab", u"ABC"), 0);
    EXPECT_GT(CompareNoCase(u"b", u"A"), 0);
    // '_' is 0x5F, below 'a' (0x61) but above 'A' (0x41), so folding to upper case would reverse
    // this result.
    EXPECT_LT(CompareNoCase(u"_x", u"Ax"), 0);  // folded to lower case, '_' sorts before letters
    EXPECT_EQ(FindNoCase(u"netui.exe -LogOn -c", u"-logon"), 10u);
    EXPECT_EQ(FindNoCase(u"abc", u""), 0u);
    EXPECT_EQ(FindNoCase(u"ab", u"abc"), std::u16string_view::npos);
    EXPECT_EQ(FindNoCase(u"abcabd", u"ABD"), 3u);
}

TEST(Utf16Test, TrimsGivenCharacters) {
    EXPECT_EQ(Trim(u" \t value \r\n"), u"value");
    EXPECT_EQ(Trim(u" \t\r\n"), u"");
    EXPECT_EQ(Trim(u"\"quoted\"", u"\""), u"quoted");
    EXPECT_EQ(Trim(u"a b"), u"a b");
}

TEST(Utf16Test, DecimalConversionsSaturate) {
    struct Case {
        std::u16string_view text;
        int expected;
    };
    // Blanks are skipped, one sign is taken, and digits are read up to the first other character.
    // "- 5" gives 0 because the sign must touch its digits.
    const Case cases[] = {
        {u"42", 42},
        {u"  -12abc", -12},
        {u"\t+7", 7},
        {u"", 0},
        {u"x5", 0},
        {u"-", 0},
        {u"2147483647", INT_MAX},
        {u"2147483648", INT_MAX},
        {u"99999999999999999999", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"-2147483649", INT_MIN},
        {u"- 5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ToInt(c.text), c.expected) << Utf16ToUtf8(c.text);
    // LLONG_MIN has no positive counterpart in its type, so the digits cannot be had by simply
    // negating the value.
    EXPECT_EQ(FromInt(LLONG_MIN), u"-9223372036854775808");
    EXPECT_EQ(FromInt(0), u"0");
}

}  // namespace
}  // namespace plat
