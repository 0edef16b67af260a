// Encodings the INI reader accepts, and files it cannot read as they stand: each broken file gives
// one problem line naming the file, and the lookups fall back to what can be read or the defaults.
#include <sys/stat.h>

#include "ini_test_support.h"

namespace {

using ini_test::Utf16Bytes;
using ini_test::Utf16LeWithBom;

const std::u16string kTitle =
    u"\u0411\u0435\u0441\u043f\u0440\u043e\u0432\u043e\u0434\u043d\u0430\u044f";  // Беспроводная
const std::u16string kChinese = u"\u65e0\u7ebf\u7f51\u7edc";                      // 无线网络
const std::u16string kSignal = u"\U0001F4F6 \u00e9";  // a character outside the BMP and é

std::u16string Sample(std::u16string_view lineEnd) {
    std::u16string text;
    for (const std::u16string& line : {std::u16string(u"[MAIN]"), u"MainTitle = " + kTitle,
                                       u"Chinese=" + kChinese, u"Signal = \"" + kSignal + u"\""}) {
        text += line;
        text += lineEnd;
    }
    return text;
}

class IniEncodingTest : public ini_test::IniTest {};

// All six files hold the same four lines, so one set of expectations serves every byte order, mark
// and line end. Each case has its own file name, so no lookup can be answered from another case's
// cached parse.
TEST_F(IniEncodingTest, ReadsEveryEncodingAndLineEnd) {
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf16le-bom-crlf", Utf16LeWithBom(Sample(u"\r\n"))},
        {"utf16be-bom-lf", "\xFE\xFF" + Utf16Bytes(Sample(u"\n"), true)},
        {"utf8-bom-crlf", "\xEF\xBB\xBF" + plat::Utf16ToUtf8(Sample(u"\r\n"))},
        {"utf8-lf", plat::Utf16ToUtf8(Sample(u"\n"))},
        {"utf8-cr", plat::Utf16ToUtf8(Sample(u"\r"))},
        {"utf8-no-final-line-end", plat::Utf16ToUtf8(Sample(u"\n").substr(0, Sample(u"\n").size() - 1))},
    };
    ini_test::ProblemCapture problems;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Write(c.name, c.bytes);
        EXPECT_EQ(Read(path, u"main", u"MainTitle"), kTitle);
        EXPECT_EQ(Read(path, u"MAIN", u"Chinese"), kChinese);
        EXPECT_EQ(Read(path, u"MAIN", u"Signal"), kSignal);
    }
    EXPECT_TRUE(problems.Lines().empty());
}

TEST_F(IniEncodingTest, BytesThatAreNotUtf8ReadAsLatin1) {
    ini_test::ProblemCapture problems;
    // E9 opens a three-byte UTF-8 sequence but a space follows, so the file is not UTF-8. Each
    // byte then becomes the character with the same number, such as A3 as U+00A3. Without a byte
    // order mark this is not reported as a problem.
    const auto path = Write("latin1.ini", "[S]\nName = Caf\xE9 \xA3\xFF\n");
    EXPECT_EQ(Read(path, u"S", u"Name"), u"Caf\u00e9 \u00a3\u00ff");
    EXPECT_TRUE(problems.Lines().empty());
}

TEST_F(IniEncodingTest, LanguageFileInUtf16KeepsEscapesForTheCaller) {
    const std::u16string path = plat::Utf8ToUtf16(INI_FIXTURE_DIR "/German.lng");
    EXPECT_EQ(Read(path, u"MAIN", u"MainTitle"), u"Drahtlos-Dienstprogramm");
    // Backslashes come back as stored: the value holds a backslash followed by a quote or an n,
    // and turning these into characters is left to the caller.
    EXPECT_EQ(Read(path, u"MESSAGEBOX", u"Msg_0204"),
              u"Verbindung mit \\\"%s\\\" fehlgeschlagen.\\nBitte erneut versuchen.");
    EXPECT_EQ(Read(path, u"IDD_PAGE2", u"30010"), u"Netzwerke in Reichweite");
    EXPECT_EQ(Read(path, u"IDD_PAGE2", u"30011"), u"  Gr\u00f6\u00dfe  ");
    EXPECT_EQ(plat::ReadIniSectionNames(path),
              (std::vector<std::u16string>{u"MAIN", u"MESSAGEBOX", u"IDD_PAGE2"}));
}

TEST_F(IniEncodingTest, JunkLinesInUtf16AreSkipped) {
    ini_test::ProblemCapture problems;
    std::u16string text = u"[S]\r\nA=1\r\n";
    text += std::u16string(u"\x0001\xFFFF\xD800 junk without equals\r\n");
    text += u"\xDC00=\xD800\r\n";                // lone surrogates are kept, not fatal
    // The length 9 is given because the constructor would otherwise stop at the NUL and drop the
    // rest. As the NUL ends the line, B reads as 2 and C=3 becomes a line of its own.
    text += std::u16string(u"B=2\0C=3\r\n", 9);  // an embedded NUL ends the line
    const auto path = Write("junk.lng", Utf16LeWithBom(text));
    EXPECT_EQ(Read(path, u"S", u"A"), u"1");
    EXPECT_EQ(Read(path, u"S", u"B"), u"2");
    EXPECT_EQ(Read(path, u"S", u"C"), u"3");
    EXPECT_EQ(Read(path, u"S", u"\xDC00"), u"\xD800");
    EXPECT_TRUE(problems.Lines().empty());
}

TEST_F(IniEncodingTest, BrokenFilesGiveOneProblemLineAndWhatCanBeRead) {
    // Dropping the last byte, as the first case does, leaves the final 2 of B=22 with just its low
    // half. The whole units before it are still parsed, so B reads as 2.
    const std::string utf16 = Utf16LeWithBom(u"[S]\r\nA=1\r\nB=22");
    // The literal is split after \x7F because E is a hex digit and would be taken into the escape.
    // It contains zeros, so the string is built with an explicit length.
    constexpr char kElf[] =
        "\x7F"
        "ELF\x02\x01\x01\x00\x00\x00[S]\nA=1\n";
    // In bad-utf8.ini, C3 needs a continuation byte but 28 is an opening bracket, so C3 becomes
    // U+FFFD and the bracket stays. A dash is the default passed to Read and marks a value that
    // was not found.
    const struct Case {
        const char* name;
        std::string bytes;
        const char16_t* a;  // what [S] A reads as
        const char16_t* b;
        const char* problem;  // expected in the line, or null for no line
    } cases[] = {
        {"odd-utf16.lng", utf16.substr(0, utf16.size() - 1), u"1", u"2", "odd number of bytes"},
        {"binary.ini", std::string(kElf, sizeof kElf - 1), u"-", u"-", "binary data"},
        {"bad-utf8.ini", "\xEF\xBB\xBF[S]\nA=\xC3\x28\nB=2\n", u"\uFFFD(", u"2", "invalid UTF-8"},
        {"empty.ini", "", u"-", u"-", nullptr},
        {"bom-only.lng", "\xFF\xFE", u"-", u"-", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini_test::ProblemCapture problems;
        const auto path = Write(c.name, c.bytes);
        for (int i = 0; i < 3; ++i) {  // parsed once: the problem is not repeated at every lookup
            EXPECT_EQ(Read(path, u"S", u"A", u"-"), c.a);
            EXPECT_EQ(Read(path, u"S", u"B", u"-"), c.b);
        }
        const auto lines = problems.Lines();
        if (c.problem == nullptr) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Fatal, because the checks below index element 0.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(Native(c.name).string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
    }
}

TEST_F(IniEncodingTest, PathsThatAreNoTextFileGiveTheDefaults) {
    std::filesystem::create_directory(Native("folder.ini"));
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // reader that simply opened the path would hang.
    ASSERT_EQ(::mkfifo(Native("pipe.ini").c_str(), 0600), 0);  // must not block the reader
    {
        // The block closes the stream, so the text is in the file before it is resized.
        std::ofstream huge(Native("huge.ini"), std::ios::binary);
        huge << "[S]\nA=1\n";
    }
    // 64 << 20 is 67108864, so the file ends up one byte over 64 MiB.
    std::filesystem::resize_file(Native("huge.ini"), (64u << 20) + 1);  // sparse, so quick to make
    const struct Case {
        const char* name;
        const char* problem;
    } cases[] = {
        {"folder.ini", "not a regular file"}, {"pipe.ini", "not a regular file"}, {"huge.ini", "64 MiB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini_test::ProblemCapture problems;
        char16_t buffer[16];
        EXPECT_EQ(plat::GetPrivateProfileStringW(u"S", u"A", u"dflt", buffer, 16, Path(c.name).c_str()), 4u);
        EXPECT_EQ(std::u16string(buffer), u"dflt");
        EXPECT_EQ(Read(Path(c.name), u"S", u"A"), u"<default>");
        const auto lines = problems.Lines();
        // Two lookups through different functions have run, yet one line is expected, so a failed
        // read has to be remembered as well.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(Native(c.name).string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
    }
}

}  // namespace
