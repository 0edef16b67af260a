/*
 * Tests the text conversions behind key entry: hexadecimal text in both directions of alignment,
 * HTML escaping, and the WEP keys derived from a passphrase. The hex and HTML cases compare
 * literal input and output, while the WEP cases render the generated bytes as hex and compare them
 * with fixed vectors. Filler bytes placed in the key buffers beforehand show which bytes a
 * generator left alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "netui/support/hex_text.h"
#include "netui/support/html_text.h"
#include "netui/support/wep_keys.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

// Asking for two digits per byte renders the whole span, with neither padding nor truncation.
std::string Hex(std::span<const std::uint8_t> bytes) {
    return plat::Utf16ToUtf8(BytesToHex(bytes, bytes.size() * 2, true));
}

TEST(HexTextTest, TextToHexAndIsHexText) {
    EXPECT_EQ(TextToHex(u"AZ09"), u"415A3039");
    EXPECT_EQ(TextToHex(u""), u"");
    // U+0141 contributes 41 and 0x7F contributes 7F, so two characters give four digits and the
    // high byte is lost.
    EXPECT_EQ(TextToHex(u"\u0141\x7f"), u"417F") << "only the low byte of each character";

    struct Case {
        std::u16string text;
        bool hex;
    };
    // Line ends and tabs do not disqualify a text, and a lone tab even passes without a digit,
    // whereas a space or an empty text fails. U+FF10 is a full-width zero, which shows that only
    // ASCII digits count.
    const Case cases[] = {
        {u"0123456789abcdefABCDEF", true},
        {u"", false},
        {u"12G4", false},
        {u"12 34", false},
        {u"1234\r\n", true},
        {u"\t", true},
        {u"0x12", false},
        {u"\uFF10", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsHexText(c.text), c.hex) << plat::Utf16ToUtf8(c.text);
}

TEST(HexTextTest, BytesToHexFillsAndAlignsByDirection) {
    const std::uint8_t bytes[] = {0x01, 0xAB, 0xF0};
    struct Case {
        std::size_t length;
        bool forward;
        const char16_t* text;
    };
    // The length counts hex digits, not bytes. Forward keeps the start and pads or cuts at the
    // end; backward keeps the end and pads or cuts at the front. An odd length splits a byte: five
    // digits of 01ABF0 are 01ABF forward and 1ABF0 backward.
    const Case cases[] = {
        {6, true, u"01ABF0"},       {6, false, u"01ABF0"}, {10, true, u"01ABF00000"},
        {10, false, u"000001ABF0"}, {4, true, u"01AB"},    {4, false, u"ABF0"},
        {5, true, u"01ABF"},        {5, false, u"1ABF0"},  {0, true, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToHex(bytes, c.length, c.forward), c.text)
            << c.length << (c.forward ? " forward" : " backward");
    EXPECT_EQ(BytesToHex({}, 4, false), u"0000");
}

TEST(HtmlTextTest, EncodeDecodeAndRoundTrip) {
    EXPECT_EQ(HtmlEncode(u"a b<c"), u"a&nbsp;b&lt;c");
    // The ampersand of an existing entity is escaped again, which is what makes the encoding
    // reversible.
    EXPECT_EQ(HtmlEncode(u"&amp; >"), u"&amp;amp;&nbsp;&gt;");
    EXPECT_EQ(HtmlDecode(u"a&nbsp;b&lt;c&gt;&amp;"), u"a b<c>&");
    // Decoded output must not be scanned again, or this would collapse to a bare less-than sign.
    EXPECT_EQ(HtmlDecode(u"&amp;lt;"), u"&lt;") << "one level only";

    // Many of these already look like entities or fragments of them, such as "&n&nbsp;bsp;", where
    // removing the inner entity must not create a new one.
    const std::u16string texts[] = {
        u"",           u"plain",
        u"  ",         u"a&b",
        u"&amp;",      u"&lt;&gt;&nbsp;",
        u"&&gt;;",     u"<&nbsp>",
        u"x&amp;lt;y", u"caf\u00e9 <\u00fc>",
        u"&&&",        u"&n&nbsp;bsp;",
    };
    for (const std::u16string& text : texts)
        EXPECT_EQ(HtmlDecode(HtmlEncode(text)), text) << plat::Utf16ToUtf8(text);
}

// Expected keys computed independently (a separate script for the 40-bit generator; the MD5 of
// the 64-byte repetition with the openssl command line tool).
TEST(WepKeysTest, FortyBitKeysFromPassphrase) {
    struct Case {
        const char* passphrase;
        const char* keys[4];
    };
    // Each passphrase yields four different keys of five bytes, hence ten hex digits apiece.
    const Case cases[] = {
        {"test", {"1B9DDA483D", "941E4148D0", "91B3CDF063", "E38D0086C9"}},
        {"Wireless", {"143C0C71B8", "ADDECD6C7D", "EC6C77E55B", "6CCE1668A7"}},
        {"a", {"63CACE42D9", "F201F42A09", "D275059AF9", "B4721C60FD"}},
    };
    for (const Case& c : cases) {
        Wep64KeySlots slots;
        // A slot is longer than a 40-bit key. The filler makes a write beyond the first
        // kWep64KeyBytes bytes visible in the check below.
        for (auto& slot : slots) slot.fill(0xEE);
        ASSERT_TRUE(MakeWep64Keys(c.passphrase, slots));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Hex(std::span(slots[k]).first(kWep64KeyBytes)), c.keys[k])
                << c.passphrase << " key " << k + 1;
            EXPECT_EQ(slots[k][kWep64KeyBytes], 0xEE) << "the rest of a slot is left alone";
        }
    }
}

TEST(WepKeysTest, HundredFourBitKeyFromPassphrase) {
    struct Case {
        const char* passphrase;
        const char* key;
    };
    // The 26 digits are 13 bytes, three fewer than an MD5 digest. Lengths 4, 8 and 1 divide the
    // 64-byte block evenly; the 17-character phrase does not, so its last copy is cut after 13
    // characters.
    const Case cases[] = {
        {"test", "9FDF3BFDFB10AFEB0925EF9605"},
        {"Wireless", "1A052216AB5AE9109E6C6450BF"},
        {"ThisIsAPassphrase", "7B801A20FF6BA55951D8AE51DD"},
        {"a", "014842D480B571495A4A036379"},
    };
    for (const Case& c : cases) {
        Wep128Key key{};
        ASSERT_TRUE(MakeWep128Key(c.passphrase, key));
        EXPECT_EQ(Hex(key), c.key) << c.passphrase;
    }
}

TEST(WepKeysTest, EmptyPassphraseLeavesTheKeysUntouched) {
    Wep64KeySlots slots;
    // With a known pattern in place, a generator that cleared or partly filled the slots before
    // refusing would be caught.
    for (auto& slot : slots) slot.fill(0x5A);
    const Wep64KeySlots before = slots;
    EXPECT_FALSE(MakeWep64Keys("", slots));
    EXPECT_EQ(slots, before);

    Wep128Key key;
    key.fill(0x5A);
    EXPECT_FALSE(MakeWep128Key("", key));
    Wep128Key untouched;
    untouched.fill(0x5A);
    EXPECT_EQ(key, untouched);
}

}  // namespace
}  // namespace netui
