// The language files the installation ships: every key the program looks up is in English.lng
// with a text, every file of the table exists in the shipped form, and the build's program
// folder holds the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "netui/support/language.h"
#include "platform/sys/ini_file.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = NETUI_LANGUAGE_SOURCE_DIR;

// The folder name appears twice in the path: "Germany" gives <root>/Germany/Germany.lng.
fs::path LanguageFilePath(const fs::path& languageRoot, std::u16string_view folder) {
    const std::string name = plat::Utf16ToUtf8(folder);
    return languageRoot / name / (name + ".lng");
}

std::u16string U16(const fs::path& path) {
    return plat::Utf8ToUtf16(path.string());
}

// Binary mode keeps the CR bytes and the byte-order mark as stored. A file that cannot be opened
// reads as an empty string, so callers need their own check for a missing file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tells a missing key from a key with an empty text, which GetLangText with an empty default
// cannot do. Names are compared without regard to case.
bool HasKey(const std::u16string& file, std::u16string_view section, std::u16string_view key) {
    for (const std::u16string& name : plat::ReadIniKeyNames(file, section)) {
        if (plat::EqualsNoCase(name, key))
            return true;
    }
    return false;
}

struct ExpectedKey {
    std::string section;
    std::string key;
};

// Each useful line is "section<TAB>key", split at the first tab. Blank lines, lines starting with
// '#' and lines without a tab are skipped.
std::vector<ExpectedKey> ReadExpectedKeys() {
    std::vector<ExpectedKey> keys;
    std::ifstream in(NETUI_EXPECTED_KEYS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        keys.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return keys;
}

TEST(LanguageFilesTest, EnglishHoldsEveryLookedUpKeyWithAText) {
    const std::u16string english = U16(LanguageFilePath(kSourceDir, u"English"));
    const std::vector<ExpectedKey> keys = ReadExpectedKeys();
    // An unreadable list comes back empty, and the loop below would then pass without checking
    // anything.
    ASSERT_GT(keys.size(), 400u) << "the list of expected keys could not be read";
    for (const ExpectedKey& k : keys) {
        const std::u16string section = plat::Utf8ToUtf16(k.section);
        const std::u16string key = plat::Utf8ToUtf16(k.key);
        EXPECT_TRUE(HasKey(english, section, key))
            << k.section << "/" << k.key << " missing from English.lng";
        EXPECT_NE(GetLangText(section, key, u"", 1024, english), u"")
            << k.section << "/" << k.key << " has no text";
    }
}

TEST(LanguageFilesTest, EveryLanguageHasItsFileInTheShippedForm) {
    const std::u16string english = U16(LanguageFilePath(kSourceDir, u"English"));
    for (const LanguageRow& row : LanguageTable()) {
        const fs::path path = LanguageFilePath(kSourceDir, row.folderName);
        SCOPED_TRACE(path.string());
        const std::string bytes = ReadBytes(path);
        // This has to be fatal, because the mark and the code units are read from these bytes
        // next.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "UTF-16LE with a byte-order mark";
        EXPECT_EQ(bytes.size() % 2, 0u);
        // Line ends are CRLF: every LF code unit follows a CR.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // Both bytes are compared, since a low byte of 0x0A also occurs in other characters:
            // U+010A is stored as 0A 01 and is no line end.
            if (bytes[i] == '\n' && bytes[i + 1] == '\0') {
                // The first code unit after the mark is at byte 2, so a CR can precede an LF only
                // from byte 4 on. A smaller index would look into the mark.
                ASSERT_TRUE(i >= 4 && bytes[i - 2] == '\r' && bytes[i - 1] == '\0')
                    << "lone LF at byte " << i;
            }
        }

        const std::u16string file = U16(path);
        // The profile name only has to be present, while the two titles below must equal the
        // English ones in every language.
        EXPECT_NE(GetLangText(u"MAIN", u"Def_Profile_Name", u"", 256, file), u"");
        for (std::u16string_view key : {u"MainTitle", u"MessageBoxTitle"}) {
            EXPECT_EQ(GetLangText(u"MAIN", key, u"", 256, file),
                      GetLangText(u"MAIN", key, u"", 256, english));
        }
        // Each file must name every language of the list, not just its own. The list covers the
        // first kLanguageListCount rows of the table.
        for (int i = 0; i < kLanguageListCount; ++i) {
            const std::u16string_view key = LanguageTable()[static_cast<std::size_t>(i)].listKey;
            EXPECT_NE(GetLangText(u"IDD_DIALOG_ABOUT", key, u"", 256, file), u"") << plat::Utf16ToUtf8(key);
        }
    }
}

TEST(LanguageFilesTest, ProgramFolderHoldsTheShippedFiles) {
    const char* programDir = std::getenv("NETUI_PROGRAM_DIR");
    if (programDir == nullptr)
        GTEST_SKIP() << "NETUI_PROGRAM_DIR is set when the test runs under ctest";
    for (const LanguageRow& row : LanguageTable()) {
        const fs::path copy = LanguageFilePath(fs::path(programDir) / "Language", row.folderName);
        SCOPED_TRACE(copy.string());
        // Two missing files would both read as empty and compare equal, so the copy's existence is
        // checked first.
        ASSERT_TRUE(fs::is_regular_file(copy));
        EXPECT_EQ(ReadBytes(copy), ReadBytes(LanguageFilePath(kSourceDir, row.folderName)));
    }
}

}  // namespace
}  // namespace netui
