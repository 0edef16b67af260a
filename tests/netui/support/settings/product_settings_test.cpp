/*
 * Checks that Product.ini decides which registry key the program uses and that the setup version
 * is read from the folder of the active language. The tests write small ini files into the
 * temporary folder of the fixture, clear the ini cache and then load or query the settings. Names,
 * module folder and key are global state, so each load has to replace what an earlier one left.
 */
#include "netui/support/product_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "netui/support/app_globals.h"
#include "netui/support/app_values.h"
#include "netui/support/language.h"
#include "platform/sys/ini_file.h"
#include "tests/netui/support/settings/fake_kernel.h"

namespace netui {
namespace {

namespace fs = std::filesystem;

class ProductSettingsTest : public test::KernelTest {
protected:
    void TearDown() override {
        // The module folder is global and points into the temporary folder, so it is cleared
        // before the base class deletes that folder.
        SetModuleFolder(u"");
        test::KernelTest::TearDown();
    }
    std::u16string ModuleFolderText() const { return plat::Utf8ToUtf16(folder().string() + "/"); }
    // Creates the folders on the way to the file. Binary mode keeps line ends as given, so both
    // "\r\n" and "\n" are really tested.
    void WriteFile(const fs::path& relative, const std::string& text) const {
        fs::create_directories((folder() / relative).parent_path());
        std::ofstream(folder() / relative, std::ios::binary) << text;
    }
};

TEST_F(ProductSettingsTest, KeyIsMadeFromProductIniWithDefaultsForWhatIsMissing) {
    struct Case {
        const char* ini;  // nullptr: no file
        const char16_t* key;
    };
    // The third case follows one that set ACME, so its default VELMORA also shows that a load does
    // not keep the old name. It covers a lower-case section and a quoted value as well.
    const Case cases[] = {
        {nullptr, u"Software\\VELMORA\\KRA4400"},
        {"[Information]\r\nCorp=ACME\r\nName=X1\r\n", u"Software\\ACME\\X1"},
        {"[information]\nname = \"X1\"\n", u"Software\\VELMORA\\X1"},
        {"[Information]\nCorp=\nName=\n", u"Software\\VELMORA\\KRA4400"},  // empty values count as missing
        {"[Other]\nCorp=ACME\n", u"Software\\VELMORA\\KRA4400"},
    };
    for (const Case& c : cases) {
        fs::remove(folder() / "Product.ini");
        if (c.ini != nullptr)
            WriteFile("Product.ini", c.ini);
        // Without this, the load could be answered from the contents of the previous case.
        plat::ClearIniCache();
        LoadProductSettings(ModuleFolderText());
        EXPECT_EQ(AppRegistryKey(), c.key) << (c.ini ? c.ini : "(no file)");
        EXPECT_EQ(AppRegistryKey(), u"Software\\" + CorpName() + u"\\" + ProductName());
    }
}

TEST_F(ProductSettingsTest, ValuesAreReadFromTheKeyOfProductIni) {
    WriteFile("Product.ini", "[Information]\nCorp=ACME\nName=X1\n");
    plat::ClearIniCache();
    LoadProductSettings(ModuleFolderText());
    // The same name is stored under both keys with different values, so 3 can only come from the
    // key of Product.ini and 7 would betray the default key.
    PutString(u"Software\\ACME\\X1", u"Language", u"3");
    PutString(kAppKey, u"Language", u"7");

    std::u16string value;
    ASSERT_EQ(ReadAppValue(u"Language", value), 0);
    EXPECT_EQ(value, u"3");
    EXPECT_EQ(WriteAppValue(u"FirstRun", u"255"), 1);
    EXPECT_EQ(ReadStringValue(u"Software\\ACME\\X1", u"FirstRun"), u"255");
}

TEST_F(ProductSettingsTest, SetupVersionComesFromTheActiveLanguageFolder) {
    EXPECT_EQ(GetSetupVersion(), u"1.0.0.0") << "no language active yet";

    SetModuleFolder(ModuleFolderText());
    // Language 1 belongs to the folder Germany. The English file written below holds another
    // version, so reading the wrong folder would give 9.9.9.9.
    ActivateLanguage(1);
    EXPECT_EQ(GetSetupVersion(), u"1.0.0.0") << "no setup.ini";

    WriteFile("Language/Germany/setup.ini", "[MenuItem]\nversion=2.3.4.5\n");
    WriteFile("Language/English/setup.ini", "[MenuItem]\nversion=9.9.9.9\n");
    plat::ClearIniCache();
    EXPECT_EQ(GetSetupVersion(), u"2.3.4.5");
}

}  // namespace
}  // namespace netui
