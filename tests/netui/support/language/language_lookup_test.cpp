// The three lookups and the plain one against one language file: escapes, cuts to the buffer,
// and damaged files that must fall back to the built-in English text.
#include <gtest/gtest.h>

#include <string>

#include "language_test_support.h"
#include "netui/support/language.h"
#include "platform/sys/ini_file.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

using test::TempFolder;

std::string U8(const std::u16string& text) {
    return plat::Utf16ToUtf8(text);
}

// What each lookup makes of one stored value (the value as it stands in the file).
struct EscapeCase {
    const char* value;
    const char* langString;  // GetLangString
    const char* joined1;     // GetLangStringJoined, join flag 1
    const char* joined0;     // GetLangStringJoined, join flag 0
    const char* langLine;    // GetLangLine
};

const EscapeCase kEscapeCases[] = {
    {R"(two\nwords)", "two\nwords", "two words", "twowords", "two words"},
    {R"(say \"hi\" now)", "say \"hi\" now", R"(say \"hi\" now)", R"(say \"hi\" now)", "say \"hi\" now"},
    {R"(one\r\ntwo)", "one\ntwo", "one two", "onetwo", "one two"},
    {R"(\n\nPlease Wait...)", "\n\nPlease Wait...", "  Please Wait...", "Please Wait...", " Please Wait..."},
    {"three   spaces", "three   spaces", "three   spaces", "three   spaces", "three spaces"},
    {R"(a \n b)", "a \n b", "a   b", "a  b", "a b"},
    // A backslash before any other character, or at the end, is kept.
    {R"(C:\data\x)", R"(C:\data\x)", R"(C:\data\x)", R"(C:\data\x)", R"(C:\data\x)"},
    {R"(end\)", R"(end\)", R"(end\)", R"(end\)", R"(end\)"},
    // The passes run one after the other: removing backslash-r can form a backslash-n.
    {R"(x\\rny)", "x\ny", "x y", "xy", "x y"},
};

class LanguageLookupTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearIniCache(); }

    std::u16string WriteValues(const std::string& body) {
        return test::U16(test::WriteLanguageFile(folder_.path(), "English", body));
    }

    TempFolder folder_;
};

TEST_F(LanguageLookupTest, EachLookupAppliesItsEscapeRules) {
    std::string body = "[T]\n";
    for (std::size_t i = 0; i < std::size(kEscapeCases); ++i) {
        body += "k" + std::to_string(i) + "=" + kEscapeCases[i].value + "\n";
    }
    const std::u16string file = WriteValues(body);

    for (std::size_t i = 0; i < std::size(kEscapeCases); ++i) {
        const EscapeCase& c = kEscapeCases[i];
        const std::u16string key = plat::Utf8ToUtf16("k" + std::to_string(i));
        SCOPED_TRACE(c.value);
        EXPECT_EQ(U8(GetLangString(u"T", key, u"", 256, file)), c.langString);
        EXPECT_EQ(U8(GetLangStringJoined(u"T", key, u"", 256, file, 1)), c.joined1);
        EXPECT_EQ(U8(GetLangStringJoined(u"T", key, u"", 256, file, 0)), c.joined0);
        EXPECT_EQ(U8(GetLangLine(u"T", key, u"", file)), c.langLine);
        EXPECT_EQ(U8(GetLangText(u"T", key, u"", 256, file)), c.value) << "the plain lookup changes nothing";
    }
}

TEST_F(LanguageLookupTest, BufferFormReturnsTheCountReadAndCutsBeforeEscaping) {
    const std::u16string file = WriteValues("[T]\nk=abc\\ndef\n");
    char16_t buffer[16];

    // The whole value: 8 characters read, 7 left after the escape.
    EXPECT_EQ(GetLangString(u"T", u"k", u"", buffer, 16, file.c_str()), 8u);
    EXPECT_EQ(std::u16string(buffer), u"abc\ndef");

    // Six characters of buffer read "abc\n" (5 characters), which becomes "abc" + line feed.
    EXPECT_EQ(GetLangString(u"T", u"k", u"", buffer, 6, file.c_str()), 5u);
    EXPECT_EQ(std::u16string(buffer), u"abc\n");

    // A cut through the escape leaves the lone backslash.
    EXPECT_EQ(GetLangString(u"T", u"k", u"", buffer, 5, file.c_str()), 4u);
    EXPECT_EQ(std::u16string(buffer), u"abc\\");

    EXPECT_EQ(GetLangStringJoined(u"T", u"k", u"", buffer, 16, file.c_str(), 1), 8u);
    EXPECT_EQ(std::u16string(buffer), u"abc def");

    // A missing key gives the default, escapes processed like a stored text.
    char16_t wide[32];
    EXPECT_EQ(GetLangString(u"T", u"none", u"\\n\\nPlease Wait...", wide, 32, file.c_str()), 18u);
    EXPECT_EQ(std::u16string(wide), u"\n\nPlease Wait...");
}

TEST_F(LanguageLookupTest, LongTextsAreCutToTheLookupBuffer) {
    const std::string longText(2000, 'x');
    const std::u16string file = WriteValues("[T]\nk=" + longText + "\n");
    EXPECT_EQ(GetLangLine(u"T", u"k", u"", file).size(), 1023u);
    EXPECT_EQ(GetLangText(u"T", u"k", u"", 256, file).size(), 255u);
    EXPECT_EQ(GetLangString(u"T", u"k", u"", 512, file).size(), 511u);
}

TEST_F(LanguageLookupTest, NamesAreFoundWithoutRegardToCase) {
    const std::u16string file = WriteValues("[IDD_PAGE2]\n300a0=Connected\n");
    EXPECT_EQ(GetLangText(u"idd_page2", u"300A0", u"x", 256, file), u"Connected");
}

// Damaged language files: each must give the English defaults (and stored texts where the
// file still holds them), without a crash.
struct DamagedFile {
    const char* name;
    std::string bytes;
};

std::string JunkBytes() {
    std::string junk;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        junk += static_cast<char>(state >> 16);
    }
    return junk;
}

std::vector<DamagedFile> DamagedFiles() {
    const std::string good = test::Utf16LeBytes("[MAIN]\nMainTitle=Stored Title\n");
    return {
        {"empty", ""},
        {"bom only", "\xFF\xFE"},
        {"truncated in the middle of a character", good.substr(0, good.size() / 2 + 1)},
        {"UTF-16 without a byte-order mark", test::Utf16LeBytes("[MAIN]\nMainTitle=Stored Title\n", false)},
        {"UTF-16 big-endian bytes behind a little-endian mark",
         "\xFF\xFE" + std::string("\0[\0M\0A\0I\0N\0]", 12)},
        {"random bytes", JunkBytes()},
        {"junk lines", test::Utf16LeBytes("[\n]]]\n=\n==x\n[MAIN\nMainTitle\n\x01\x02 junk\n;MainTitle=no\n"
                                          "[]\nMsg_0204=\n")},
    };
}

TEST_F(LanguageLookupTest, DamagedFilesGiveTheDefaults) {
    for (const DamagedFile& damaged : DamagedFiles()) {
        SCOPED_TRACE(damaged.name);
        plat::ClearIniCache();
        const auto path = folder_.path() / "Language" / "English" / "English.lng";
        test::WriteBytes(path, damaged.bytes);
        const std::u16string file = test::U16(path);

        const std::u16string title = GetLangLine(u"MAIN", u"MainTitle", u"Built-in Title", file);
        EXPECT_TRUE(title == u"Built-in Title" || title == u"Stored Title") << U8(title);
        EXPECT_EQ(GetLangText(u"MAIN", u"Bar_Scan", u"Scanning...", 256, file), u"Scanning...");
        EXPECT_EQ(GetLangString(u"IDD_PAGE2", u"30090", u"Connect", 1024, file), u"Connect");
        EXPECT_EQ(GetLangStringJoined(u"IDD_PAGE2", u"30090", u"Connect", 1024, file, 1), u"Connect");
    }
}

TEST_F(LanguageLookupTest, MissingFileAndEmptyPathGiveTheDefaults) {
    const std::u16string missing = folder_.folder() + u"Language/Nowhere/Nowhere.lng";
    EXPECT_EQ(GetLangLine(u"MAIN", u"MainTitle", u"Built-in Title", missing), u"Built-in Title");
    EXPECT_EQ(GetLangLine(u"MAIN", u"MainTitle", u"Built-in Title", u""), u"Built-in Title");
    char16_t buffer[8] = u"keep";
    EXPECT_EQ(GetLangString(u"MAIN", u"k", u"abc", buffer, 8, missing.c_str()), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
}

}  // namespace
}  // namespace netui
