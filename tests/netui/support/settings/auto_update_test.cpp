/*
 * Checks that the automatic update setting is brought to "0" or "1" and that a time is stored when
 * it had to be initialised. Each case starts from a fresh store, runs InitAutoUpdateSetting() and
 * then inspects both the stored values and the order of the kernel writes. The time is compared
 * with clock readings taken around the call, cut to 32 bits in the same way as the stored value.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "netui/support/auto_update_setting.h"
#include "tests/netui/support/settings/fake_kernel.h"

namespace netui {
namespace {

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The low 32 bits of a time as the value stores them.
std::int32_t Low32(std::int64_t seconds) {
    // The cut is made on unsigned types, where it simply keeps the low bits. For example,
    // 2147483648 seconds becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds)));
}

class AutoUpdateTest : public test::KernelTest {};

TEST_F(AutoUpdateTest, ValueIsInitialisedOnceAndNormalised) {
    struct Case {
        const char16_t* autoUpdate;  // nullptr: missing
        const char16_t* countryDomain;
        const char16_t* stored;
        bool timeStored;
    };
    // A missing or empty value takes its default from CountryDomain: "4" gives "0", while "1" or
    // no country gives "1". Other text is read as a number and becomes "1" unless that number is
    // 0, so "7" and " 2" give "1" and "abc" gives "0".
    const Case cases[] = {
        {nullptr, u"4", u"0", true},  {nullptr, u"1", u"1", true}, {nullptr, nullptr, u"1", true},
        {u"", u"4", u"0", true},      {u"7", u"4", u"1", false},   {u"1", u"1", u"1", false},
        {u"0", u"1", u"0", false},    {u"abc", u"1", u"0", false}, {u" 2", u"1", u"1", false},
        {u"0001", u"1", u"0", false},  // only three characters are kept: "000"
    };
    for (const Case& c : cases) {
        const std::string label = c.autoUpdate ? plat::Utf16ToUtf8(c.autoUpdate) : "(missing)";
        SCOPED_TRACE(label);
        TearDown();  // a fresh store for each case
        SetUp();
        kernel.ClearCalls();
        // Makes sure that the application key exists even in the case that stores neither of the
        // two values.
        PutString(kAppKey, u"VIDPID", u"x");
        if (c.autoUpdate != nullptr)
            PutString(kAppKey, u"AutoUpdate", c.autoUpdate);
        if (c.countryDomain != nullptr)
            PutString(kAppKey, u"CountryDomain", c.countryDomain);

        // The stored time must lie between these two readings, so a slow run cannot fail the test.
        const std::int64_t before = NowSeconds();
        const int on = InitAutoUpdateSetting();
        const std::int64_t after = NowSeconds();

        EXPECT_EQ(ReadStringValue(kAppKey, u"AutoUpdate"), c.stored);
        EXPECT_EQ(on, std::u16string(c.stored) == u"1" ? 1 : 0);
        const auto time = ReadStringValue(kAppKey, u"AutoUpdateTime");
        if (c.timeStored) {
            ASSERT_TRUE(time);
            const int stored = plat::ToInt(*time);
            EXPECT_GE(stored, Low32(before));
            EXPECT_LE(stored, Low32(after));
        } else {
            EXPECT_FALSE(time);
        }
        // The last write is always the normalised value.
        const auto strings = kernel.CallsOf("SetRegistryString");
        ASSERT_FALSE(strings.empty());
        EXPECT_EQ(strings.back().name, u"AutoUpdate");
        EXPECT_EQ(strings.back().text, c.stored);
    }
}

TEST_F(AutoUpdateTest, TimeIsTheLow32BitsAsSignedDecimal) {
    StoreAutoUpdateTime();
    const auto time = ReadStringValue(kAppKey, u"AutoUpdateTime");
    ASSERT_TRUE(time);
    // Converting to a number and back must give the same text, which rules out leading zeros,
    // spaces and a plus sign.
    EXPECT_EQ(*time, plat::FromInt(plat::ToInt(*time))) << "plain decimal";
    EXPECT_NEAR(plat::ToInt(*time), Low32(NowSeconds()), 5);
}

}  // namespace
}  // namespace netui
