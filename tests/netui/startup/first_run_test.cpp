// First-run handling: the adapter seen at start is remembered, otherwise the first instance asks
// for it with the insert-adapter dialog; the first run is marked done in every case.
#include "netui/app/first_run.h"

#include <gtest/gtest.h>

#include "../support/settings/fake_kernel.h"
#include "netui/app/app_state.h"
#include "platform/ui/ui_types.h"

namespace {

// Each row seeds the registry, the system kind and the adapter flag, runs the first-run handling
// once, and then compares how often the dialog opened and which of the two values were written.
// The dialog is replaced by a lambda that counts its calls and returns the row's answer. Seeding
// has to come before the call, because the handling decides from what is stored at that moment.
// Two further tests cover a start with no dialog runner set and the list of supported system
// kinds.
struct Case {
    const char* name;
    const char16_t* firstRun;  // stored before, or null
    const char16_t* dongle;    // stored before, or null
    int systemKind;
    int deviceLoaded;
    bool furtherInstance;
    int dialogAnswer;
    bool dialogShown;
    bool dongleWritten;
    bool firstRunWritten;
};

// A stored "0" still counts as a first run, while "255" stops everything: the first row has a
// loaded adapter and yet expects no write. With kind 3 a loaded adapter is not remembered either,
// so the system kind outranks the adapter flag.
const Case kCases[] = {
    {"done before", u"255", nullptr, 12, 1, false, plat::IDOK, false, false, false},
    {"adapter loaded", nullptr, nullptr, 12, 1, false, plat::IDOK, false, true, true},
    {"plugged in at the dialog", u"0", nullptr, 12, 0, false, plat::IDOK, true, true, true},
    {"dialog cancelled", nullptr, nullptr, 8, 0, false, plat::IDCANCEL, true, false, true},
    {"further instance never asks", nullptr, nullptr, 12, 0, true, plat::IDOK, false, false, true},
    {"adapter seen on an earlier run", nullptr, u"1", 12, 0, false, plat::IDOK, false, false, true},
    {"unsupported system", nullptr, nullptr, 3, 1, false, plat::IDOK, false, false, true},
    {"unknown system", nullptr, nullptr, 0xFFFF, 0, false, plat::IDOK, false, false, true},
};

class FirstRun : public netui::test::KernelTest, public ::testing::WithParamInterface<Case> {
protected:
    // The dialog runner and the adapter flag are process-wide. The runner's lambda also refers to
    // locals of the test body, which are gone by now, so it must not stay installed.
    void TearDown() override {
        netui::SetInsertAdapterDialogRunner({});
        g_bDeviceLoaded.store(0);
        KernelTest::TearDown();
    }
};

TEST_P(FirstRun, RemembersTheAdapterOrAsksForItAndMarksTheRunDone) {
    const Case& c = GetParam();
    if (c.firstRun)
        PutString(kAppKey, u"FirstRun", c.firstRun);
    if (c.dongle)
        PutString(kAppKey, u"Dongle", c.dongle);
    netui::SetSystemKind(c.systemKind);
    g_bDeviceLoaded.store(c.deviceLoaded);
    int shown = 0;
    netui::SetInsertAdapterDialogRunner([&] {
        ++shown;
        return c.dialogAnswer;
    });

    netui::RunFirstRunHandling(c.furtherInstance);

    EXPECT_EQ(shown, c.dialogShown ? 1 : 0);
    // The total also catches writes to other values: "adapter loaded" expects 2, "dialog
    // cancelled" 1 and "done before" 0.
    EXPECT_EQ(kernel.CallsOf("SetRegistryString").size(),
              static_cast<std::size_t>((c.dongleWritten ? 1 : 0) + (c.firstRunWritten ? 1 : 0)));
    if (c.dongleWritten) {
        EXPECT_EQ(ReadStringValue(kAppKey, u"Dongle"), u"1");
    }
    if (c.firstRunWritten) {
        EXPECT_EQ(ReadStringValue(kAppKey, u"FirstRun"), u"255");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstRun, ::testing::ValuesIn(kCases));

class FirstRunWithoutDialog : public netui::test::KernelTest {};

TEST_F(FirstRunWithoutDialog, WithoutADialogTheCheckGoesOnAndTheRunIsDone) {
    netui::SetSystemKind(12);
    netui::RunFirstRunHandling(false);
    EXPECT_EQ(ReadStringValue(kAppKey, u"Dongle"), std::nullopt);
    EXPECT_EQ(ReadStringValue(kAppKey, u"FirstRun"), u"255");
}

// Kind 7 is a gap between two supported ranges, and 0xFFFF shows that the upper range is not
// simply open-ended.
TEST(SupportedSystems, KindsFourToSixAndVistaOnward) {
    for (int kind : {4, 5, 6, 8, 9, 12, 13}) EXPECT_TRUE(netui::IsSupportedSystemKind(kind)) << kind;
    for (int kind : {0, 1, 2, 3, 7, 0xFFFF}) EXPECT_FALSE(netui::IsSupportedSystemKind(kind)) << kind;
}

}  // namespace
