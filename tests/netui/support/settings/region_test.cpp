/*
 * Checks which region bits ApplyCountryDomain() hands to the kernel for a stored country index. A
 * test stores CountryDomain, sets the system language and the device's region where they matter,
 * and reads the result from the recorded SetRegionDomain calls. The fixture also captures the
 * debug log, because the index is logged even when no kernel is there to receive the bits.
 */
#include "netui/support/region.h"

#include <gtest/gtest.h>

#include "netui/support/log.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/system_version.h"
#include "tests/netui/support/settings/fake_kernel.h"

namespace netui {
namespace {

class RegionTest : public test::KernelTest {
protected:
    // The base class prepares the store and the kernel first; the sink is set before the log is
    // switched on.
    void SetUp() override {
        test::KernelTest::SetUp();
        plat::SetDebugSink([this](const std::u16string& text) {
            std::lock_guard lock(m_mutex);
            m_log.push_back(plat::Utf16ToUtf8(text));
        });
        LogInit(1, u"");
    }
    // Undoes the setup in reverse and drops the language override, which would otherwise reach the
    // next test.
    void TearDown() override {
        LogInit(0, u"");
        plat::SetDebugSink({});
        plat::ResetSystemVersionForTests();
        test::KernelTest::TearDown();
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(m_mutex);
        return m_log;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_log;
};

TEST_F(RegionTest, EachIndexSetsItsRegionBits) {
    constexpr std::uint32_t kSpecial = 0x80000001u;
    struct Case {
        const char16_t* countryDomain;  // nullptr: value missing
        plat::LANGID systemLanguage;
        std::uint32_t deviceRegion;
        std::optional<std::uint32_t> mask;
    };
    // Several indices share one mask, such as 3, 11 and 12 with 0x1. Index 9 passes on the
    // device's region only if that is kSpecial and the language is 1033; a change in either gives
    // 0x1. For 14 and -1 no call is made, and "abc" counts as 0.
    const Case cases[] = {
        {u"0", 1033, 0, 0x8000},        {u"1", 1033, 0, 0x200},
        {u"13", 1033, 0, 0x200},        {u"2", 1033, 0, 0x80},
        {u"3", 1033, 0, 0x1},           {u"11", 1033, 0, 0x1},
        {u"12", 1033, 0, 0x1},          {u"4", 1033, 0, 0x10},
        {u"5", 1033, 0, 0x4000},        {u"6", 1033, 0, 0x800},
        {u"7", 1033, 0, 0x4},           {u"8", 1033, 0, 0x8},
        {u"10", 1033, 0, 0x2000},       {u"9", 1033, kSpecial, kSpecial},
        {u"9", 1031, kSpecial, 0x1},    {u"9", 1033, 0x1, 0x1},
        {u"14", 1033, 0, std::nullopt}, {u"-1", 1033, 0, std::nullopt},
        {u"abc", 1033, 0, 0x8000},      {nullptr, 1033, 0, 0x8000},
    };
    for (const Case& c : cases) {
        const std::string label = c.countryDomain ? plat::Utf16ToUtf8(c.countryDomain) : "(missing)";
        if (c.countryDomain != nullptr)
            PutString(kAppKey, u"CountryDomain", c.countryDomain);
        else
            PutString(kAppKey, u"Other", u"");
        plat::SetSystemDefaultLangIDForTests(c.systemLanguage);
        kernel.device.dwRegion = c.deviceRegion;
        // The calls are cleared for each case, so the expected size of 1 means exactly one call
        // for this index.
        kernel.ClearCalls();

        ApplyCountryDomain();
        const auto regions = kernel.CallsOf("SetRegionDomain");
        if (c.mask) {
            ASSERT_EQ(regions.size(), 1u) << label;
            EXPECT_EQ(regions[0].number, *c.mask) << label;
        } else {
            EXPECT_TRUE(regions.empty()) << label;
        }
        if (c.countryDomain == nullptr)
            continue;
        // The log shows the parsed number and not the text, so "abc" is expected as 0.
        const std::string logged =
            "CountryDomain from registry: " + std::to_string(plat::ToInt(c.countryDomain));
        const auto log = Log();
        ASSERT_FALSE(log.empty()) << label;
        // Entries pile up over the cases, so only the newest is examined. The index line must
        // therefore be the last thing that the call logs.
        EXPECT_NE(log.back().find(logged), std::string::npos) << log.back();
    }
}

TEST_F(RegionTest, DeviceIsAskedOnlyForTheSpecialIndex) {
    PutString(kAppKey, u"CountryDomain", u"5");
    ApplyCountryDomain();
    // Also serves as the baseline for the count below, since the calls are not cleared in between.
    EXPECT_TRUE(kernel.CallsOf("GetDeviceInfo").empty());

    PutString(kAppKey, u"CountryDomain", u"9");
    plat::SetSystemDefaultLangIDForTests(1033);
    ApplyCountryDomain();
    EXPECT_EQ(kernel.CallsOf("GetDeviceInfo").size(), 1u) << "the device record is asked for fresh";
}

TEST_F(RegionTest, WithoutKernelOnlyTheLogLineIsWritten) {
    PutString(kAppKey, u"CountryDomain", u"9");
    g_pnKernel = nullptr;
    ApplyCountryDomain();
    // The fake is still a member of the fixture, so its list can be read although the global
    // pointer is null. Index 9 is used because it would normally ask for the device as well.
    EXPECT_TRUE(kernel.Calls().empty());
    ASSERT_FALSE(Log().empty());
    EXPECT_NE(Log().back().find("CountryDomain from registry: 9"), std::string::npos);
}

}  // namespace
}  // namespace netui
