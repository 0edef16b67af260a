// Choosing the language from the registry value, the language state it sets, and the list of
// default-profile names read from all installed files.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "language_test_support.h"
#include "netui/support/language.h"
#include "platform/sys/ini_file.h"
#include "platform/sys/utf16.h"
#include "platform/sys/win_types.h"

namespace netui {
namespace {

using test::TempFolder;

// Replaces the registry with storedLanguage_ and the program folder with a temporary one. A test
// sets storedLanguage_ and then calls LoadLanguageSetting; the reader looks at the member at the
// time of the call, so it need not be installed again.
class LanguageSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ClearIniCache();
        // The folder is set before ActivateLanguage, because the language paths are built from it.
        // Activating row 0 also gives each test the same starting row and thread locale.
        SetModuleFolder(folder_.folder());
        SetLanguageValueReader([this](std::u16string_view name, std::u16string& out) -> plat::LSTATUS {
            // An empty optional answers like a value missing from the registry, which differs from
            // a stored empty text.
            if (name != u"Language" || !storedLanguage_)
                return plat::ERROR_FILE_NOT_FOUND;
            out = *storedLanguage_;
            return plat::ERROR_SUCCESS;
        });
        ActivateLanguage(0);
    }
    // The reader captures this, so it has to be removed before the fixture is destroyed.
    void TearDown() override {
        SetLanguageValueReader(nullptr);
        SetModuleFolder(u"");
    }

    std::u16string Expected(std::u16string_view relative) const {
        return folder_.folder() + std::u16string(relative);
    }

    TempFolder folder_;
    std::optional<std::u16string> storedLanguage_;
};

// The code and locale need not match the folder: row 22, SimpleChinese, is expected to give "enu"
// and 1033, the same as English.
struct SettingCase {
    std::optional<std::u16string> stored;  // the registry value "Language"; nullopt: missing
    int index;
    std::u16string_view folder;
    std::u16string_view code;
    plat::DWORD locale;
};

TEST_F(LanguageSettingTest, RegistryValueChoosesTheRow) {
    const SettingCase cases[] = {
        {std::nullopt, 0, u"English", u"enu", 1033}, {u"", 0, u"English", u"enu", 1033},
        {u"abc", 0, u"English", u"enu", 1033},       {u"1", 1, u"Germany", u"deu", 1031},
        {u"11", 11, u"Portuguese", u"ptb", 2070},    {u"18", 18, u"Romanian", u"rom", 1048},
        {u"19", 19, u"Arabic", u"Ara", 1025},        {u"22", 22, u"SimpleChinese", u"enu", 1033},
        {u" 4 ", 4, u"Dutch", u"nld", 1043},  // read as _wtoi reads it
        {u"24", 24, u"Japanese", u"enu", 1033},
    };
    // Missing, empty and non-numeric values all end at row 0. Blanks around a number are accepted,
    // so " 4 " selects Dutch.
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.stored.value_or(u"(missing)")));
        ActivateLanguage(2);  // start from another row, so each case must set everything
        storedLanguage_ = c.stored;
        LoadLanguageSetting();

        // The language folder ends with a separator and the file name is appended to it: row 1
        // gives "Language/Germany/" and "Language/Germany/Germany.lng" below the program folder.
        const std::u16string folder = u"Language/" + std::u16string(c.folder) + u"/";
        EXPECT_EQ(LanguageIndex(), c.index);
        EXPECT_EQ(LanguageFolder(), Expected(folder));
        EXPECT_EQ(LanguageFile(), Expected(folder + std::u16string(c.folder) + u".lng"));
        EXPECT_EQ(UpdateLanguageCode(), c.code);
        EXPECT_EQ(ThreadLocale(), c.locale);
    }
}

TEST_F(LanguageSettingTest, IndexOutsideTheTableKeepsPathsAndLocale) {
    // Row 3 supplies the state that has to survive: its file, the code "fra" and the locale 1036.
    storedLanguage_ = u"3";
    LoadLanguageSetting();
    const std::u16string file = LanguageFile();
    for (std::u16string stored : {u"25", u"-1", u"99999999999"}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(stored));
        storedLanguage_ = stored;
        LoadLanguageSetting();
        // The index does take the number as read, even outside the table, so LanguageIndex() may
        // not be used as a row without a range check. ToInt supplies the expected number for the
        // text too large for an int.
        EXPECT_EQ(LanguageIndex(), plat::ToInt(stored));
        EXPECT_EQ(LanguageFile(), file);
        EXPECT_EQ(UpdateLanguageCode(), u"fra");
        EXPECT_EQ(ThreadLocale(), 1036u);
    }
}

TEST_F(LanguageSettingTest, TextsComeFromTheChosenFile) {
    test::WriteLanguageFile(folder_.path(), "English", "[MAIN]\nMainTitle=English Title\n");
    test::WriteLanguageFile(folder_.path(), "SimpleChinese", "[MAIN]\nMainTitle=无线网络助手\n");

    storedLanguage_ = u"22";
    LoadLanguageSetting();
    EXPECT_EQ(GetLangLine(u"MAIN", u"MainTitle", u"Default Title"), u"无线网络助手");
    EXPECT_EQ(GetLangText(u"MAIN", u"Msg_0206", u"Reinstall/Upgrade complete."),
              u"Reinstall/Upgrade complete.");

    storedLanguage_ = u"abc";
    LoadLanguageSetting();
    EXPECT_EQ(GetLangLine(u"MAIN", u"MainTitle", u"Default Title"), u"English Title");

    storedLanguage_ = u"5";  // Italian has no file in this installation
    LoadLanguageSetting();
    // The English file holds a MainTitle here, yet the caller's default is returned: a missing
    // language file does not fall back to the English file.
    EXPECT_EQ(GetLangLine(u"MAIN", u"MainTitle", u"Default Title"), u"Default Title");
}

TEST_F(LanguageSettingTest, WithoutProgramFolderLookupsGiveDefaults) {
    // Loading the setting afterwards rebuilds the paths without a folder. The file path becomes
    // empty, while the row and its code are still set.
    SetModuleFolder(u"");
    storedLanguage_ = u"0";
    LoadLanguageSetting();
    EXPECT_EQ(LanguageFile(), u"");
    EXPECT_EQ(UpdateLanguageCode(), u"enu");
    EXPECT_EQ(GetLangLine(u"MAIN", u"MainTitle", u"Default Title"), u"Default Title");
}

TEST_F(LanguageSettingTest, LocaleChangesOnlyOnTheCallingThread) {
    ActivateLanguage(0);
    plat::DWORD otherThreadLocale = 0;
    // The join comes before the result is read, so a plain variable is enough to carry the locale
    // back.
    std::thread([&] {
        ActivateLanguage(12);
        otherThreadLocale = ThreadLocale();
    }).join();
    EXPECT_EQ(otherThreadLocale, 1049u);
    EXPECT_EQ(ThreadLocale(), 1033u);
    EXPECT_EQ(LanguageIndex(), 12) << "the language state itself is process-wide";
}

TEST_F(LanguageSettingTest, ConcurrentSwitchesLeaveAConsistentState) {
    const std::u16string english = Expected(u"Language/English/English.lng");
    const std::u16string german = Expected(u"Language/Germany/Germany.lng");
    std::atomic<bool> stop{false};
    std::atomic<int> inconsistent{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                const std::u16string file = LanguageFile();
                // Each read must give one of the two complete paths; a mixture such as the German
                // folder with the English file name would be counted.
                if (file != english && file != german)
                    ++inconsistent;
                (void)GetLangLine(u"MAIN", u"MainTitle", u"x");
            }
        });
    }
    // The two writers run with opposite parity, so at the same loop step one selects row 0 and the
    // other row 1.
    std::thread uiThread([] {
        for (int i = 0; i < 300; ++i) ActivateLanguage(i % 2);
    });
    std::thread wizardThread([] {
        for (int i = 0; i < 300; ++i) ActivateLanguage((i + 1) % 2);
    });
    uiThread.join();
    wizardThread.join();
    // The readers are stopped only after both writers are done, so they can keep reading through
    // all the switches.
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(inconsistent, 0);
}

TEST_F(LanguageSettingTest, DefaultProfileNamesFollowTheFixedOrder) {
    for (const LanguageRow& row : LanguageTable()) {
        const std::string name = plat::Utf16ToUtf8(row.folderName);
        // Without its file, Korean should show up as the empty fourth entry instead of moving the
        // later names forward.
        if (name == "Korean")
            continue;  // one language without its file: an empty name keeps its place
        test::WriteLanguageFile(folder_.path(), name, "[MAIN]\nDef_Profile_Name=" + name + "-profile\n");
    }
    CollectDefaultProfileNames();

    // This order is not the table's: SimpleChinese is row 22 but stands third. Arabic, row 19, has
    // a file here and still does not appear in the list.
    const std::vector<std::u16string> expected = {
        u"English-profile",   u"Germany-profile",    u"SimpleChinese-profile", u"",
        u"French-profile",    u"Japanese-profile",   u"Russian-profile",       u"Spanish-profile",
        u"Polish-profile",    u"Italian-profile",    u"Sweden-profile",        u"Dutch-profile",
        u"Danish-profile",    u"Finnish-profile",    u"Norwegian-profile",     u"Czech-profile",
        u"Hungarian-profile", u"Slovenian-profile",  u"Slovak-profile",        u"Greek-profile",
        u"Romanian-profile",  u"Portuguese-profile", u"Bulgarian-profile",     u"Croatian-profile",
    };
    EXPECT_EQ(DefaultProfileNames(), expected);
}

}  // namespace
}  // namespace netui
