// The binary contract shared with the program: slot numbers of both interfaces, the WPS code
// names and the key scrambling. (Record sizes and offsets are checked at compile time.)
#include <gtest/gtest.h>

#include <cstring>

#include "radiocore/key_scrambling.h"
#include "radiocore/wireless_kernel.h"

namespace {

// The vtable slot a pointer to a virtual member stands for (Itanium C++ ABI: 1 + byte offset).
template <typename F>
long Slot(F member) {
    // In this ABI a member pointer is two words: the function part and an adjustment of the object
    // pointer. A compiler with another layout stops here instead of yielding wrong slot numbers.
    static_assert(sizeof(F) == 2 * sizeof(void*));
    std::ptrdiff_t raw[2];
    // The language has no cast from a member pointer to an integer, so the bytes are copied out.
    std::memcpy(raw, &member, sizeof raw);
    // With 8-byte pointers, slot 2 lies at byte offset 16 and is stored as 17: (17 - 1) / 8 = 2.
    // The formula holds for virtual members only; for others the word is a code address.
    return static_cast<long>((raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// Callers reach these functions by position, so a virtual member inserted before CheckConnectivity
// would move it from 8 to 9 and shift all that follow. The gaps in the numbers are slots that must
// stay occupied. Initialize at 0 also rules out a virtual destructor ahead of it, which would take
// two slots.
TEST(KernelInterface, OperationsSitInTheirSlots) {
    EXPECT_EQ(Slot(&IWirelessKernel::Initialize), 0);
    EXPECT_EQ(Slot(&IWirelessKernel::AddReceiver), 1);
    EXPECT_EQ(Slot(&IWirelessKernel::RemoveReceiver), 2);
    EXPECT_EQ(Slot(&IWirelessKernel::CheckConnectivity), 8);
    EXPECT_EQ(Slot(&IWirelessKernel::ToggleRadio), 12);
    EXPECT_EQ(Slot(&IWirelessKernel::GetAdapterInfo), 13);
    EXPECT_EQ(Slot(&IWirelessKernel::GetDeviceInfo), 14);
    EXPECT_EQ(Slot(&IWirelessKernel::GetLinkInfo), 15);
    EXPECT_EQ(Slot(&IWirelessKernel::GetIpInfo), 16);
    EXPECT_EQ(Slot(&IWirelessKernel::GetSiteSurveyList), 17);
    EXPECT_EQ(Slot(&IWirelessKernel::SetRegionDomain), 19);
    EXPECT_EQ(Slot(&IWirelessKernel::SiteSurvey), 28);
    EXPECT_EQ(Slot(&IWirelessKernel::ConnectNetwork), 30);
    EXPECT_EQ(Slot(&IWirelessKernel::Disconnect), 31);
    EXPECT_EQ(Slot(&IWirelessKernel::Reconnect), 32);
    EXPECT_EQ(Slot(&IWirelessKernel::GetDefaultProfile), 33);
    EXPECT_EQ(Slot(&IWirelessKernel::BeginWpsSession), 35);
    EXPECT_EQ(Slot(&IWirelessKernel::EndWpsSession), 36);
    EXPECT_EQ(Slot(&IWirelessKernel::StartWps), 37);
    EXPECT_EQ(Slot(&IWirelessKernel::CancelWps), 38);
    EXPECT_EQ(Slot(&IWirelessKernel::GetWpsStartTick), 40);
    EXPECT_EQ(Slot(&IWirelessKernel::GetWpsApInfo), 41);
    EXPECT_EQ(Slot(&IWirelessKernel::GetWpsProfile), 42);
    EXPECT_EQ(Slot(&IWirelessKernel::GetWpsErrorInfo), 43);
    EXPECT_EQ(Slot(&IWirelessKernel::GenerateWpsPin), 44);
    EXPECT_EQ(Slot(&IWirelessKernel::SetRegistryString), 59);
    EXPECT_EQ(Slot(&IWirelessKernel::SetRegistryDword), 61);
    EXPECT_EQ(Slot(&IWirelessKernel::DeleteRegistryKey), 64);
    EXPECT_EQ(Slot(&IWirelessKernel::DeleteRegistryValue), 65);
    EXPECT_EQ(Slot(&IWirelessKernel::GrantRegistryKeyAccess), 66);
    EXPECT_EQ(Slot(&IWirelessKernel::Connect), 69);
}

// Here the kernel is the caller: a shifted slot would deliver one event to the handler of another,
// such as OnWKWPSStatus to OnWKWifiStatus, its neighbour.
TEST(KernelInterface, NotificationsSitInTheirSlots) {
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKDeviceLoaded), 0);
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKEvent4), 4);
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKSiteSurveyed), 7);
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKAssociated), 9);
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKInternetReplied), 12);
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKSiteNotInRange), 14);
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKWPSStatus), 17);
    EXPECT_EQ(Slot(&INotificationReceiver::OnWKWifiStatus), 18);
}

TEST(KernelInterface, WpsCodesHaveTheirNames) {
    EXPECT_STREQ(WpsStatusName(5), "RCL_WPS_HW_PBC_ON");
    EXPECT_STREQ(WpsStatusName(0x28), "RCL_WPS_SCANNED");
    EXPECT_STREQ(WpsStatusName(0x180), "RCL_WPS_EAP_M8");
    EXPECT_STREQ(WpsStatusName(0x1010), "RCL_WPS_CARD_RESTARTED");
    EXPECT_STREQ(WpsStatusName(0x8000), "RCL_WPS_SUCCESS");
    EXPECT_STREQ(WpsStatusName(0x8005), "RCL_WPS_MANY_APS_IN_PB_MODE");
    // An unknown code gives a null pointer and not an empty text, so callers have to check before
    // printing. The list includes 0x8006, just past the last known code tested above.
    for (int unknown : {0, 7, 0x111, 0x8006, -1}) EXPECT_EQ(WpsStatusName(unknown), nullptr) << unknown;
    // Being final is not the same as success: a cancelled session is over, while a card restart is
    // a step within one.
    EXPECT_TRUE(IsWpsFinalStatus(RCL_WPS_CANCELLED));
    EXPECT_FALSE(IsWpsFinalStatus(RCL_WPS_CARD_RESTARTED));
}

TEST(KeyScrambling, RoundTripsAnyTextAtTwiceTheLength) {
    // The cases cover an empty text, a character outside the basic plane, which takes two UTF-16
    // units, and 64 digits, which become 128 units.
    const std::u16string keys[] = {u"sunflower42", u"", u"a", u"Ünïcødé & \U0001F600 key",
                                   std::u16string(64, u'F')};
    for (const std::u16string& key : keys) {
        const std::u16string scrambled = radiocore::ScrambleKey(key);
        EXPECT_EQ(scrambled.size(), 2 * key.size());
        // Searching for an empty text succeeds at position 0 everywhere, so the empty key needs
        // some other text to look for.
        EXPECT_EQ(scrambled.find(key.empty() ? u"\x1" : key), std::u16string::npos);  // not readable as is
        EXPECT_EQ(radiocore::UnscrambleKey(scrambled), key);
        for (char16_t c : scrambled)
            EXPECT_FALSE(c >= 0xD800 && c <= 0xDFFF);  // stays valid UTF-16 in any store
    }
}

TEST(KeyScrambling, CutsLongTextsAndRefusesForeignText) {
    const std::u16string longKey(300, u'k');
    // 510 is 2 x 255: a longer text is cut to its first 255 units before it is doubled.
    EXPECT_EQ(radiocore::ScrambleKey(longKey).size(), 510u);
    EXPECT_EQ(radiocore::UnscrambleKey(u"abc"), std::nullopt);           // odd length
    // These 12 characters have an even length, so the length rule alone would let them through;
    // the content has to be rejected.
    EXPECT_EQ(radiocore::UnscrambleKey(u"sunflower42!"), std::nullopt);  // plain text, not scrambled
}

}  // namespace
