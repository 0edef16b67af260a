/*
 * Checks how a system version, together with the WOW64 state, is turned into a kind number, and
 * how a locale name is turned into a language id. The tests override the version, the WOW64 flag
 * and the language through the platform layer's test functions, and the fixture resets them
 * afterwards.
 */
#include "netui/support/system_kind.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sys/system_version.h"

namespace netui {
namespace {

class SystemKindTest : public ::testing::Test {
protected:
    // The overrides outlast a single test, so without the reset the test of the defaults would
    // depend on the order of the tests.
    void TearDown() override { plat::ResetSystemVersionForTests(); }
};

TEST_F(SystemKindTest, DefaultIsACurrentSystemInANativeProcess) {
    const auto version = plat::GetOsVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->platformId, plat::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(version->majorVersion, 6u);
    EXPECT_EQ(version->minorVersion, 2u);
    EXPECT_FALSE(IsWow64());
    EXPECT_EQ(GetSystemKind(), 12);
}

TEST_F(SystemKindTest, EveryRowOfTheTable) {
    struct Case {
        plat::DWORD platform, major, minor;
        bool wow64;
        int kind;
    };
    // Platform 1 needs an exact match: 4.10 gives 1 but 4.20 gives 0xFFFF. On platform 2, versions
    // below 5 give 3, and WOW64 chooses between two kinds for 5.2 and for 6.0 to 6.3. Unlisted
    // versions such as 5.3 and 10.0 fall back to 5.
    const Case cases[] = {
        {1, 4, 0, false, 0},      {1, 4, 10, false, 1}, {1, 4, 90, false, 2}, {1, 4, 20, false, 0xFFFF},
        {1, 5, 0, false, 0xFFFF}, {2, 3, 51, false, 3}, {2, 4, 0, false, 3},  {2, 5, 0, false, 4},
        {2, 5, 1, false, 5},      {2, 5, 3, true, 5},   {2, 5, 2, true, 6},   {2, 5, 2, false, 7},
        {2, 6, 0, false, 8},      {2, 6, 0, true, 9},   {2, 6, 1, false, 10}, {2, 6, 1, true, 11},
        {2, 6, 2, false, 12},     {2, 6, 3, true, 13},  {2, 10, 0, false, 5}, {3, 6, 1, false, 0xFFFF},
        {0, 4, 0, false, 0xFFFF},
    };
    for (const Case& c : cases) {
        plat::SetOsVersionForTests(plat::OsVersion{c.platform, c.major, c.minor});
        plat::SetWow64ForTests(c.wow64);
        EXPECT_EQ(GetSystemKind(), c.kind)
            << "platform " << c.platform << ", " << c.major << "." << c.minor << (c.wow64 ? " wow64" : "");
    }
    // An empty optional stands for a failed version query, which ends in the same kind as an
    // unlisted version of platform 2.
    plat::SetOsVersionForTests(std::nullopt);
    EXPECT_EQ(GetSystemKind(), 5) << "version cannot be read";
}

TEST_F(SystemKindTest, DefaultLanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        plat::LANGID langId;
    };
    // The country can matter: "pt_BR" gives 1046 but "pt" alone 2070, while "de_AT" shares 1031
    // with "de_DE". Encodings and modifiers after the name do not count, and unknown, empty or "C"
    // locales give 1033.
    const Case cases[] = {
        {"en_US.UTF-8", 1033}, {"de_DE.UTF-8", 1031}, {"de_AT", 1031}, {"pt_BR.UTF-8", 1046},
        {"pt", 2070},          {"es_ES@euro", 3082},  {"ja_JP", 1041}, {"zh_CN.GB18030", 2052},
        {"C", 1033},           {"POSIX", 1033},       {"", 1033},      {"xx_YY", 1033},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::LangIdFromLocale(c.locale), c.langId) << c.locale;

    // LC_ALL wins over LANG; the environment is read at each call.
    const char* savedAll = std::getenv("LC_ALL");
    const char* savedLang = std::getenv("LANG");
    // The texts are copied before the environment changes, because setenv may invalidate what
    // getenv returned. Later the old pointers are only tested for null.
    const std::string keepAll = savedAll ? savedAll : "";
    const std::string keepLang = savedLang ? savedLang : "";
    setenv("LANG", "fr_FR.UTF-8", 1);
    unsetenv("LC_ALL");
    EXPECT_EQ(plat::GetSystemDefaultLangID(), 1036);
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    EXPECT_EQ(plat::GetSystemDefaultLangID(), 1053);
    // The test override is stronger than both variables, which are still set here.
    plat::SetSystemDefaultLangIDForTests(1049);
    EXPECT_EQ(plat::GetSystemDefaultLangID(), 1049);
    // A variable that was not set before is removed again and not left behind as an empty one.
    savedAll ? setenv("LC_ALL", keepAll.c_str(), 1) : unsetenv("LC_ALL");
    savedLang ? setenv("LANG", keepLang.c_str(), 1) : unsetenv("LANG");
}

}  // namespace
}  // namespace netui
