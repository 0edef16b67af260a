/*
 * Captures the text that the site and link log functions send to the debug output and compares it
 * with the expected lines. The fixture installs a sink that appends each entry, converted to
 * UTF-8, to a vector guarded by a mutex, and then switches the log on. Each test fills a SiteInfo
 * or LinkInfo with telling numbers, calls one log function and reads the captured entries back
 * through Entries().
 */
#include "netui/support/site_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "netui/support/log.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

class SiteLogTest : public ::testing::Test {
protected:
    // The sink is in place before the log is switched on. The exact entry counts in the tests
    // depend on LogInit itself adding no entry.
    void SetUp() override {
        plat::SetDebugSink([this](const std::u16string& text) {
            std::lock_guard lock(m_mutex);
            m_entries.push_back(plat::Utf16ToUtf8(text));
        });
        LogInit(1, u"");
    }
    // The sink captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override {
        LogInit(0, u"");
        plat::SetDebugSink({});
    }
    std::vector<std::string> Entries() {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    // The entry ends with `text` (the log puts its own prefix in front).
    static bool EndsWith(const std::string& entry, const std::string& text) {
        // The size test comes first because the subtraction would wrap around for an entry shorter
        // than the text, and compare would then throw.
        return entry.size() >= text.size() &&
               entry.compare(entry.size() - text.size(), text.size(), text) == 0;
    }

    // Builds a site whose BSSID differs only in its final byte, so 0xEF is logged as
    // 00:1a:2b:3c:4d:ef.
    static SiteInfo Site(const char16_t* name, std::uint8_t last) {
        SiteInfo site;
        // The zero fill also ends the name, since the copy below moves only the characters. The
        // name must therefore leave room for one zero in szNetworkName.
        std::memset(&site, 0, sizeof site);
        std::u16string_view text(name);
        std::copy(text.begin(), text.end(), site.szNetworkName);
        const std::uint8_t bssid[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last};
        std::copy(std::begin(bssid), std::end(bssid), site.Bssid);
        site.wChannel = 6;
        site.nNetworkType = 0;
        site.bBand = 3;
        site.dwSecurity = 0x200008;
        site.dwStatus = 0x4;
        site.dwCapability = 0x3;
        site.wSignal = 80;
        site.sSignalDbm = -52;
        site.wFrequency = 2437;
        return site;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

TEST_F(SiteLogTest, SiteLineWithAndWithoutPrefix) {
    const SiteInfo site = Site(u"Cafe", 0xEF);
    LogSiteInfo(site, u"");
    LogSiteInfo(site, u"scan");
    // The three flag fields are expected as eight hex digits, so 0x200008 appears as 0x00200008,
    // while the other numbers are plain decimal.
    const std::string line =
        "AP:Cafe, MAC:00:1a:2b:3c:4d:ef, chn:6, type:0, mode:3, sec:0x00200008, status:0x00000004, "
        "Capable: 0x00000003, strength:(80,-52), freq:2437";
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(EndsWith(entries[0], line)) << entries[0];
    EXPECT_TRUE(EndsWith(entries[1], "scan - " + line)) << entries[1];
}

TEST_F(SiteLogTest, SurveyListIsAScopeWithNumberedEntries) {
    const SiteInfo sites[] = {Site(u"One", 1), Site(u"Two", 2)};
    LogSiteSurveyList(u"OnWKSiteSurveyed()", sites);
    const auto entries = Entries();
    // Two sites give four entries: the opening of the scope, N 0, N 1 and the closing line.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_NE(entries[0].find("OnWKSiteSurveyed() {"), std::string::npos) << entries[0];
    EXPECT_NE(entries[1].find("N 0:  - AP:One, MAC:00:1a:2b:3c:4d:01,"), std::string::npos) << entries[1];
    EXPECT_NE(entries[2].find("N 1:  - AP:Two, MAC:00:1a:2b:3c:4d:02,"), std::string::npos) << entries[2];
    EXPECT_NE(entries[3].find("OnWKSiteSurveyed()"), std::string::npos) << entries[3];
}

TEST_F(SiteLogTest, LinkLine) {
    LinkInfo link;
    std::memset(&link, 0, sizeof link);
    const std::u16string_view name = u"Home";
    std::copy(name.begin(), name.end(), link.szNetworkName);
    const std::uint8_t bssid[6] = {0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03};
    std::copy(std::begin(bssid), std::end(bssid), link.Bssid);
    link.wChannel = 36;
    link.wSecondChannel = 40;
    link.nNetworkType = 0;
    link.dwMode = 4;
    link.dwSecurity = 0x200008;
    link.dwLinkStatus = 0x20000;
    // The four strength values and the four rates all differ, so a swapped pair would show. The
    // line puts wSignalStrength2 before wNoise: (70,65,72,10).
    link.wSignalStrength = 70;
    link.wLinkQuality = 65;
    link.wSignalStrength2 = 72;
    link.wNoise = 10;
    link.wTxRate = 1300;
    link.wRxRate = 1170;
    link.wMaxTxRate = 3000;
    link.wMaxRxRate = 3001;

    LogLinkInfo(link, u"OnWKRFInfoChanged()");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(
        EndsWith(entries[0],
                 "OnWKRFInfoChanged() - AP:Home, MAC:aa:bb:cc:01:02:03, chn:(36, 40), type:0, mode:4, "
                 "sec:0x00200008, dwLinkStatus:0x00020000, strength:(70,65,72,10), "
                 "speed:(1300,1170,3000,3001)"))
        << entries[0];
}

TEST_F(SiteLogTest, NothingIsFormattedWhileTheLogIsOff) {
    // The sink stays installed here, so an empty list shows that the log held the entry back.
    LogInit(0, u"");
    LogSiteInfo(Site(u"Quiet", 1), u"");
    EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace netui
