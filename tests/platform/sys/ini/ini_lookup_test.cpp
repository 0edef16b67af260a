// Lookup rules of the INI reader: names without case, trimming, quotes, defaults, duplicates,
// truncation to the caller's buffer and the double-zero-terminated name lists.
#include "ini_test_support.h"

namespace {

using plat::DWORD;
using plat::GetPrivateProfileStringW;

// The expected name lists further down follow the order of the sections and keys here, so a new
// section or a new key under [Main] changes those lists and their counts too.
constexpr char kSettings[] =
    "Orphan = before any section\n"
    "[Main]\n"
    "Title = Hello World  \n"
    "Quoted = \"  padded  \"\n"
    "Single='x'\n"
    "Mismatched = \"abc'\n"
    "LoneQuote = \"\n"
    "Empty =\n"
    "A line without an equals sign\n"
    "\t  Indented\t=\tyes\n"
    "Dup = first\n"
    "dup = second\n"
    "Inline = a ; stays\n"
    "Pair = a=b\n"
    "  ; Comment = not a key\n"
    "[ Spaced Section ]  trailing text\n"
    "Key=v\n"
    "[main]\n"
    "Late = from the repeated header\n"
    "[Other]\n"
    "Dup = other\n"
    "[Greek]\n"
    "\xCE\x9A\xCE\xBB\xCE\xB5\xCE\xB9\xCE\xB4\xCE\xAF = \xCE\xA4\xCE\xB9\xCE\xBC\xCE\xAE\n";  // Κλειδί = Τιμή

class IniLookupTest : public ini_test::IniTest {
protected:
    void SetUp() override {
        // The base SetUp creates the folder that Write puts the file into, so it has to run first.
        IniTest::SetUp();
        path_ = Write("settings.ini", kSettings);
    }
    std::u16string path_;
};

struct LookupCase {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
};

TEST_F(IniLookupTest, FindsValuesByTheReadersRules) {
    // The text <default> occurs nowhere in the file, so getting it back proves the key was not
    // found, unlike Empty, which is found with no text. Where a name repeats, the first one wins:
    // Dup reads as first, and Late, under a second [main] header, is out of reach. One matching
    // pair of quotes is removed; a lone quote is not a pair and stays, as do the unlike quotes of
    // Mismatched.
    const LookupCase cases[] = {
        {u"Main", u"Title", u"Hello World"},
        {u"MAIN", u"tItLe", u"Hello World"},
        {u"Main", u"Quoted", u"  padded  "},
        {u"Main", u"Single", u"x"},
        {u"Main", u"Mismatched", u"\"abc'"},
        {u"Main", u"LoneQuote", u"\""},
        {u"Main", u"Empty", u""},  // present but empty: not the default
        {u"Main", u"A line without an equals sign", u"<default>"},
        {u"Main", u"Indented", u"yes"},
        {u"Main", u"Dup", u"first"},
        {u"Main", u"Inline", u"a ; stays"},
        {u"Main", u"Pair", u"a=b"},
        {u"Main", u"; Comment", u"<default>"},
        {u"Main", u"Late", u"<default>"},  // keys of a repeated section header are not seen
        {u"Spaced Section", u"Key", u"v"},
        {u"Other", u"DUP", u"other"},
        {u"", u"Orphan", u"<default>"},
        {u"Missing", u"Title", u"<default>"},
        {u"Main", u"Missing", u"<default>"},
        {u"GREEK", u"\u03ba\u03bb\u03b5\u03b9\u03b4\u03af",
         u"\u03a4\u03b9\u03bc\u03ae"},  // lower-case Greek key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(std::u16string(c.section) + u"/" + c.key));
        char16_t buffer[256];
        const DWORD n = GetPrivateProfileStringW(c.section, c.key, u"<default>", buffer, 256, path_.c_str());
        EXPECT_EQ(std::u16string(buffer), c.expected);
        // The returned count leaves out the terminator: 11 for Hello World.
        EXPECT_EQ(n, std::u16string_view(c.expected).size());
        EXPECT_EQ(Read(path_, c.section, c.key), c.expected);
    }
}

TEST_F(IniLookupTest, DefaultLosesTrailingBlanksAndNullMeansEmpty) {
    char16_t buffer[64];
    // Two leading blanks and the 12 characters of "keep leading" give 14; the blank, tab and blank
    // at the end are dropped.
    EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Missing", u"  keep leading \t ", buffer, 64, path_.c_str()),
              14u);
    EXPECT_EQ(std::u16string(buffer), u"  keep leading");
    buffer[0] = u'X';
    EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Missing", nullptr, buffer, 64, path_.c_str()), 0u);
    EXPECT_EQ(buffer[0], u'\0');
    // A missing file, an empty path and a null path all give the default.
    const std::u16string missing = Path("absent.ini");
    // The cast gives the null the same type as the other two entries, which the braced list needs
    // to deduce its element type.
    for (const char16_t* file : {missing.c_str(), u"", static_cast<const char16_t*>(nullptr)}) {
        EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Title", u"dflt ", buffer, 64, file), 4u);
        EXPECT_EQ(std::u16string(buffer), u"dflt");
    }
}

TEST_F(IniLookupTest, CutsValuesAndDefaultsToTheBuffer) {
    // The size includes the terminator: Hello World has 11 characters, so 12 holds all of it and
    // 11 cuts it to 10. Quotes are removed before the cut, so Quoted at size 3 gives its two
    // padding blanks and no quote.
    struct Case {
        const char16_t* key;
        DWORD size;
        const char16_t* expected;
    } const cases[] = {
        {u"Title", 1, u""},
        {u"Title", 2, u"H"},
        {u"Title", 6, u"Hello"},
        {u"Title", 12, u"Hello World"},
        {u"Title", 11, u"Hello Worl"},
        {u"Missing", 4, u"dfl"},
        {u"Quoted", 3, u"  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.key) + " size " + std::to_string(c.size));
        std::u16string buffer(c.size + 4, u'#');
        const DWORD n =
            GetPrivateProfileStringW(u"Main", c.key, u"dflt", buffer.data(), c.size, path_.c_str());
        EXPECT_EQ(n, std::u16string_view(c.expected).size());
        EXPECT_EQ(std::u16string(buffer.c_str()), c.expected);
        EXPECT_EQ(buffer.substr(c.size), u"####") << "wrote past the buffer";
        EXPECT_EQ(Read(path_, u"Main", c.key, u"dflt", c.size), c.expected);
    }
    // With size 0 there is no room even for the terminator, so the buffer must stay as it was.
    char16_t untouched = u'#';
    EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Title", u"dflt", &untouched, 0, path_.c_str()), 0u);
    EXPECT_EQ(untouched, u'#');
    EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Title", u"dflt", nullptr, 256, path_.c_str()), 0u);
    EXPECT_EQ(Read(path_, u"Main", u"Title", u"dflt", 0), u"");
}

TEST_F(IniLookupTest, LineLongerThanTheBufferIsCutNotLost) {
    const std::string longValue(5000, 'w');
    const auto path = Write("long.ini", "[S]\nLong = " + longValue + "\nAfter = next line\n");
    std::u16string buffer(256, u'#');
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"Long", u"", buffer.data(), 256, path.c_str()), 255u);
    EXPECT_EQ(std::u16string(buffer.c_str()), std::u16string(255, u'w'));
    EXPECT_EQ(Read(path, u"S", u"Long", u"", 1024), std::u16string(1023, u'w'));
    EXPECT_EQ(Read(path, u"S", u"Long", u"", 10000), std::u16string(5000, u'w'));
    // The uncopied rest of the long line must not be taken for further lines, so the key after it
    // is still found.
    EXPECT_EQ(Read(path, u"S", u"After"), u"next line");
}

// Runs a list form and returns the buffer up to and including the position of the count's end.
struct ListResult {
    // Counts the names and the zero after each, but not the extra zero that closes the list.
    DWORD count;
    std::u16string buffer;
};

ListResult ListOf(const char16_t* section, DWORD size, const std::u16string& path) {
    std::u16string buffer(size + 4, u'#');
    // A null key asks for the section's key names; the default is passed to show that it never
    // appears in a list.
    const DWORD n = GetPrivateProfileStringW(section, nullptr, u"dflt", buffer.data(), size, path.c_str());
    return {n, buffer};
}

TEST_F(IniLookupTest, ListsSectionAndKeyNamesWithDoubleZeros) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded zeros in the string. The four names with their zeros take 32
    // characters and the closing zero makes 33, so the call returns 32.
    const std::u16string sections =
        u"Main\0Spaced Section\0Other\0Greek\0\0"s;  // [main] again is not repeated
    std::u16string buffer(200, u'#');
    EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"dflt", buffer.data(), 200, path_.c_str()),
              sections.size() - 1);
    EXPECT_EQ(buffer.substr(0, sections.size()), sections);

    // Dup appears once, in its first spelling, and Late is absent, which matches what the value
    // lookups can find.
    const std::u16string keys =
        u"Title\0Quoted\0Single\0Mismatched\0LoneQuote\0Empty\0Indented\0Dup\0Inline\0Pair\0\0"s;
    const auto mainKeys = ListOf(u"main", 200, path_);
    EXPECT_EQ(mainKeys.count, keys.size() - 1);
    EXPECT_EQ(mainKeys.buffer.substr(0, keys.size()), keys);

    EXPECT_EQ(plat::ReadIniSectionNames(path_),
              (std::vector<std::u16string>{u"Main", u"Spaced Section", u"Other", u"Greek"}));
    EXPECT_EQ(plat::ReadIniKeyNames(path_, u"OTHER"), std::vector<std::u16string>{u"Dup"});
    EXPECT_TRUE(plat::ReadIniKeyNames(path_, u"Missing").empty());
    EXPECT_TRUE(plat::ReadIniSectionNames(Path("absent.ini")).empty());
}

TEST_F(IniLookupTest, ListTooLongIsCutToSizeMinusTwoWithTwoZeros) {
    using namespace std::string_literals;
    // Two places are kept for the closing zeros, so a cut list returns size - 2: at size 10 that
    // is 8 characters, Title, its zero and Qu. The cut can fall inside a name, so the last one may
    // be incomplete. Size 1 has room for a single zero.
    struct Case {
        DWORD size;
        DWORD count;
        std::u16string expected;  // the first `size` characters
    } const cases[] = {
        {1, 0, u"\0"s},
        {2, 0, u"\0\0"s},
        {3, 1, u"T\0\0"s},
        {7, 5, u"Title\0\0"s},
        {8, 6, u"Title\0\0\0"s},  // cut right after a name's zero: still two zeros at the end
        {10, 8, u"Title\0Qu\0\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        const auto r = ListOf(u"Main", c.size, path_);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.buffer.substr(0, c.size), c.expected);
        EXPECT_EQ(r.buffer.substr(c.size), u"####") << "wrote past the buffer";
    }
    // An empty list (missing section or file) is just the two zeros; the default is not used.
    for (const auto& path : {path_, Path("absent.ini")}) {
        const auto r = ListOf(u"Missing", 10, path);
        EXPECT_EQ(r.count, 0u);
        EXPECT_EQ(r.buffer.substr(0, 2), u"\0\0"s);
    }
}

TEST_F(IniLookupTest, BackslashesInThePathAreFolderSeparators) {
    std::filesystem::create_directories(Native("Language/English"));
    Write("Language/English/English.lng", "[MAIN]\nMainTitle = Wireless Utility\n");
    // On POSIX systems a backslash is an ordinary file name character, so without conversion this
    // would name a single oddly named file directly in the test folder. The front part keeps its
    // forward slashes, so the path mixes both kinds.
    const std::u16string windowsStyle =
        plat::Utf8ToUtf16(folder_.string()) + u"/Language\\English\\English.lng";
    EXPECT_EQ(Read(windowsStyle, u"MAIN", u"MainTitle"), u"Wireless Utility");
}

}  // namespace
