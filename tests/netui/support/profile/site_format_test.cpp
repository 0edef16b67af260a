/*
 * Checks the texts shown for a wireless site: address, signal, channel, marks, network type and
 * security. The first two tests set fields on a zeroed SiteInfo and compare the formatted columns
 * and English names. The last one writes a temporary language file and activates it, then shows
 * that names come from it where it has them. Module folder and active language are shared state,
 * so that test puts both back before it ends.
 */
#include "netui/support/site_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "netui/support/language.h"
#include "platform/sys/ini_file.h"
#include "platform/sys/utf16.h"
#include "radiocore/security_flags.h"

namespace netui {
namespace {

// The address mixes bytes below 0x10 with larger ones, so a formatter that dropped leading zeros
// or used lower-case digits would fail.
SiteInfo Site() {
    SiteInfo site;
    std::memset(&site, 0, sizeof site);
    const std::uint8_t bssid[6] = {0x00, 0x0a, 0xbc, 0xde, 0xf0, 0x09};
    std::copy(std::begin(bssid), std::end(bssid), site.Bssid);
    return site;
}

TEST(SiteFormatTest, NumbersAndMarks) {
    SiteInfo site = Site();
    EXPECT_EQ(FormatMac(site), u"00:0A:BC:DE:F0:09");

    struct Signal {
        std::uint16_t value;
        const char16_t* text;
    };
    // The number is right-aligned to four characters before the percent sign. The width is a
    // minimum: 12345 is printed in full, not cut or clamped to 100.
    for (const Signal& s :
         {Signal{80, u"  80%"}, Signal{0, u"   0%"}, Signal{100, u" 100%"}, Signal{12345, u"12345%"}}) {
        site.wSignal = s.value;
        EXPECT_EQ(FormatSignal(site), s.text);
    }

    struct Channel {
        std::uint16_t channel;
        std::uint8_t band;
        const char16_t* text;
    };
    // The channel uses the same four-character width, and one band letter follows. Of several band
    // bits the lowest wins: 0x1 | 0x2 gives B, and 0x2 | 0x4 gives G even on channel 149. Without
    // a known bit, as with 0 or 0x8, no letter is added.
    const Channel channels[] = {
        {6, 0x1 | 0x2, u"   6(B)"},   {11, 0x2, u"  11(G)"}, {36, 0x4, u"  36(A)"},
        {149, 0x2 | 0x4, u" 149(G)"}, {1, 0, u"   1"},       {7, 0x8, u"   7"},
    };
    for (const Channel& c : channels) {
        site.wChannel = c.channel;
        site.bBand = c.band;
        EXPECT_EQ(FormatChannel(site), c.text) << c.channel << "/" << int(c.band);
    }

    struct Mark {
        std::uint32_t capability;
        std::uint8_t band;
        const char16_t* n;
        const char16_t* wps;
    };
    // The N mark needs capability bit 0x1 and a known band, so 0x1 with band 0 or 0x8 stays empty.
    // The WPS mark depends on bit 0x2 alone.
    const Mark marks[] = {
        {0x1, 0x2, u"N", u""},   {0x1, 0x0, u"", u""},     {0x1, 0x8, u"", u""},
        {0x2, 0x1, u"", u"WPS"}, {0x3, 0x4, u"N", u"WPS"}, {0x0, 0x7, u"", u""},
    };
    for (const Mark& m : marks) {
        site.dwCapability = m.capability;
        site.bBand = m.band;
        EXPECT_EQ(FormatNMark(site), m.n) << m.capability << "/" << int(m.band);
        EXPECT_EQ(FormatWpsMark(site), m.wps) << m.capability << "/" << int(m.band);
    }
}

TEST(SiteFormatTest, NamesWithEnglishDefaults) {
    SiteInfo site = Site();
    struct Type {
        std::int32_t type;
        const char16_t* text;
    };
    // Types other than 0 and 1, including a negative one, give empty text rather than a fallback
    // name.
    for (const Type& t : {Type{0, u"Infrastructure"}, Type{1, u"Ad-Hoc"}, Type{2, u""}, Type{-1, u""}}) {
        site.nNetworkType = t.type;
        EXPECT_EQ(FormatNetworkType(site), t.text) << t.type;
    }

    struct Security {
        std::uint32_t flags;
        const char16_t* text;
    };
    // Rows combine flags to fix the precedence: none beats WEP, WEP beats pre-shared keys, and
    // those beat Radius. WPA and WPA2 are joined with a slash only when both are of the same kind.
    // Cipher flags alone produce no name.
    const Security rows[] = {
        {RCL_FLAG_SECURITY_NONE | RCL_FLAG_SECURITY_WEP, u"None"},
        {RCL_FLAG_SECURITY_WEP | RCL_FLAG_SECURITY_WPA_PSK, u"WEP"},
        {RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_WPA2_PSK | RCL_FLAG_SECURITY_AES, u"WPA-PSK/WPA2-PSK"},
        {RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_TKIP, u"WPA-PSK"},
        {RCL_FLAG_SECURITY_WPA2_PSK | RCL_FLAG_SECURITY_WPA2_RADIUS, u"WPA2-PSK"},
        {RCL_FLAG_SECURITY_WPA_RADIUS | RCL_FLAG_SECURITY_WPA2_RADIUS, u"WPA-Radius/WPA2-Radius"},
        {RCL_FLAG_SECURITY_WPA_RADIUS, u"WPA-Radius"},
        {RCL_FLAG_SECURITY_WPA2_RADIUS, u"WPA2-Radius"},
        {RCL_FLAG_SECURITY_TKIP | RCL_FLAG_SECURITY_AES, u""},
        {0, u""},
    };
    for (const Security& r : rows) {
        site.dwSecurity = r.flags;
        EXPECT_EQ(FormatSecurity(site), r.text) << std::hex << r.flags;
    }
}

TEST(SiteFormatTest, NamesComeFromTheActiveLanguageFile) {
    std::random_device seed;
    // The random suffix keeps runs that share the temporary directory from using each other's
    // files.
    const auto folder = std::filesystem::temp_directory_path() / ("netui-format-" + std::to_string(seed()));
    std::filesystem::create_directories(folder / "Language" / "Germany");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it. It deliberately lacks an entry for infrastructure networks.
    std::ofstream(folder / "Language" / "Germany" / "Germany.lng", std::ios::binary)
        << "[IDD_DIALOG_SITESURVEY]\nSecurity_WPA2-PSK=WPA2-PSK (de)\nNetworkType_AdHoc=Ad-hoc-Netz\n";
    // Cached file contents are dropped first, then the folder is set, and only then is the
    // language activated, since its file is looked up below that folder.
    plat::ClearIniCache();
    SetModuleFolder(plat::Utf8ToUtf16(folder.string() + "/"));
    ActivateLanguage(1);

    SiteInfo site = Site();
    site.dwSecurity = RCL_FLAG_SECURITY_WPA2_PSK;
    site.nNetworkType = 1;
    EXPECT_EQ(FormatSecurity(site), u"WPA2-PSK (de)");
    EXPECT_EQ(FormatNetworkType(site), u"Ad-hoc-Netz");
    site.nNetworkType = 0;
    EXPECT_EQ(FormatNetworkType(site), u"Infrastructure") << "a key the file lacks keeps its default";

    // Returning to no folder and language 0 keeps the German names out of later tests in the same
    // process, which expect the English defaults.
    SetModuleFolder(u"");
    ActivateLanguage(0);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace netui
