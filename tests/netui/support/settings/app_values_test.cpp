/*
 * Checks how application values are read from the registry directly and written through the
 * wireless kernel. PutString prepares the store, the function under test runs, and the fake
 * kernel's call list shows what was asked of it. A read that is denied leads to a request for
 * access repair and a second attempt. Failed reads must leave the caller's buffer as it was, which
 * the tests show by presetting it to "untouched".
 */
#include "netui/support/app_values.h"

#include <gtest/gtest.h>

#include "tests/netui/support/settings/fake_kernel.h"

namespace netui {
namespace {

using test::KernelCall;

class AppValuesTest : public test::KernelTest {};

TEST_F(AppValuesTest, ReadGivesTheValueOrAnErrorAndLeavesTheBufferOnFailure) {
    PutString(kAppKey, u"Language", u"12");
    // With its zero this value takes 128 * 2 = 256 bytes, the longest that the read accepts here.
    // One more character gives ERROR_MORE_DATA.
    PutString(kAppKey, u"Long127", std::u16string(127, u'x'));
    PutString(kAppKey, u"Long128", std::u16string(128, u'x'));  // 258 bytes with its zero

    // For a failing case, value is the preset text, because the buffer must not change.
    struct Case {
        const char16_t* name;
        plat::LSTATUS status;
        std::u16string value;
    };
    const Case cases[] = {
        {u"Language", 0, u"12"},
        {u"language", 0, u"12"},
        {u"Long127", 0, std::u16string(127, u'x')},
        {u"Long128", plat::ERROR_MORE_DATA, u"untouched"},
        {u"Missing", plat::ERROR_FILE_NOT_FOUND, u"untouched"},
    };
    for (const Case& c : cases) {
        std::u16string out = u"untouched";
        EXPECT_EQ(ReadAppValue(c.name, out), c.status) << plat::Utf16ToUtf8(c.name);
        EXPECT_EQ(out, c.value) << plat::Utf16ToUtf8(c.name);
    }
    EXPECT_TRUE(kernel.CallsOf("GrantRegistryKeyAccess").empty()) << "a readable key needs no repair";
}

// Nothing is put into the fresh store, so the key itself is absent. The answer is the same code as
// for a missing value in an existing key.
TEST_F(AppValuesTest, ReadWithoutTheKeyFails) {
    std::u16string out = u"untouched";
    EXPECT_EQ(ReadAppValue(u"Language", out), plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(out, u"untouched");
}

TEST_F(AppValuesTest, DeniedReadAsksTheKernelToRepairThreeKeysThenReadsTheValue) {
    PutString(kAppKey, u"VIDPID", u"VID_1234&PID_5678");
    PutString(kAppKey, u"CountryDomain", u"5");
    SetReadable(kAppKey, false);
    {
        // Proves the precondition with a plain read. If the key were still readable, ReadAppValue
        // would have no reason to ask for a repair.
        std::u16string denied;
        ASSERT_EQ(plat::RegGetString(plat::HKEY_LOCAL_MACHINE, kAppKey, u"CountryDomain", denied),
                  plat::ERROR_ACCESS_DENIED)
            << "the fixture must take the rights away";
    }

    std::u16string out;
    ASSERT_EQ(ReadAppValue(u"CountryDomain", out), 0);
    EXPECT_EQ(out, u"5");

    const std::vector<KernelCall> expected = {
        {"GrantRegistryKeyAccess", u"Software\\VELMORA", u"", u"", 0, RCL_ROOT_LOCAL_MACHINE},
        {"GrantRegistryKeyAccess", kAppKey, u"", u"", 0, RCL_ROOT_LOCAL_MACHINE},
        {"GrantRegistryKeyAccess", u"Software\\VELMORA\\KRA4400\\LastConnectProfile", u"", u"", 0,
         RCL_ROOT_LOCAL_MACHINE},
    };
    // The whole call list is compared, so the order of the three keys counts and a further kernel
    // call of a recorded kind would fail the test.
    EXPECT_EQ(kernel.Calls(), expected);

    kernel.ClearCalls();
    ASSERT_EQ(ReadAppValue(u"CountryDomain", out), 0);
    EXPECT_TRUE(kernel.Calls().empty()) << "repaired rights stay repaired";
}

TEST_F(AppValuesTest, RepairThatDoesNotHelpIsTriedOncePerRead) {
    PutString(kAppKey, u"CountryDomain", u"5");
    SetReadable(kAppKey, false);
    // The fake now answers 0 to each grant without changing the rights, so the second attempt is
    // denied as well.
    kernel.grantRepairs = false;

    for (int read = 1; read <= 2; ++read) {
        std::u16string out = u"untouched";
        EXPECT_EQ(ReadAppValue(u"CountryDomain", out), plat::ERROR_ACCESS_DENIED);
        EXPECT_EQ(out, u"untouched");
        // The calls are not cleared between reads, so the total is 3 after the first and 6 after
        // the second. A repeated repair within one read would give more.
        EXPECT_EQ(kernel.CallsOf("GrantRegistryKeyAccess").size(), 3u * read);
    }
}

TEST_F(AppValuesTest, DeniedReadWithoutKernelFailsQuietly) {
    PutString(kAppKey, u"CountryDomain", u"5");
    SetReadable(kAppKey, false);
    // Without a kernel there is nobody to ask for a repair, so the original access error must come
    // back.
    g_pnKernel = nullptr;
    std::u16string out = u"untouched";
    EXPECT_EQ(ReadAppValue(u"CountryDomain", out), plat::ERROR_ACCESS_DENIED);
    EXPECT_EQ(out, u"untouched");
}

TEST_F(AppValuesTest, WriteGoesThroughTheKernelAndAnswersOneForSuccess) {
    EXPECT_EQ(WriteAppValue(u"SetupStatus", u"255"), 1);
    // The root is passed as a flag for the local machine, and the number field stays 0 because a
    // string write has none.
    const std::vector<KernelCall> expected = {
        {"SetRegistryString", kAppKey, u"SetupStatus", u"255", 0, RCL_ROOT_LOCAL_MACHINE}};
    EXPECT_EQ(kernel.Calls(), expected);
    std::u16string out;
    ASSERT_EQ(ReadAppValue(u"SetupStatus", out), 0);
    EXPECT_EQ(out, u"255");

    // The fake returns this code before it touches the store, so "255" from the first write
    // survives.
    kernel.registryResult = plat::ERROR_ACCESS_DENIED;
    EXPECT_EQ(WriteAppValue(u"SetupStatus", u"1"), plat::ERROR_ACCESS_DENIED);

    g_pnKernel = nullptr;
    EXPECT_EQ(WriteAppValue(u"SetupStatus", u"1"), plat::ERROR_INVALID_HANDLE);
    ASSERT_EQ(ReadAppValue(u"SetupStatus", out), 0);
    EXPECT_EQ(out, u"255") << "failed writes change nothing";
}

TEST_F(AppValuesTest, MachineValueOfAnyKeyUpTo512Bytes) {
    const std::u16string key = u"SOFTWARE\\Other\\Key";
    // 255 characters and the zero take 256 * 2 = 512 bytes and fit; 256 characters need 514 and do
    // not.
    PutString(key, u"Fits", std::u16string(255, u'y'));
    PutString(key, u"TooLong", std::u16string(256, u'y'));

    std::u16string out = u"untouched";
    EXPECT_TRUE(ReadMachineValue(key, u"Fits", out));
    EXPECT_EQ(out, std::u16string(255, u'y'));
    // One preset serves the three failing reads below, so the final check covers all of them.
    out = u"untouched";
    EXPECT_FALSE(ReadMachineValue(key, u"TooLong", out));
    EXPECT_FALSE(ReadMachineValue(key, u"Missing", out));
    EXPECT_FALSE(ReadMachineValue(u"SOFTWARE\\Nowhere", u"Fits", out));
    EXPECT_EQ(out, u"untouched");
}

}  // namespace
}  // namespace netui
