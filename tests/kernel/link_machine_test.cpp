// Scans, joining and leaving networks, and what the world does to a link.
#include "key_check.h"
#include "sim_fixture.h"

namespace radiocore::test {
namespace {

using Names = std::vector<std::string>;

// A complete join in the order it must be reported. Tests compare the whole list, so a missing,
// extra or swapped notification fails.
const Names kJoined = {"OnWKAssociated", "OnWKIPChanged", "OnWKGatewayReplied(1)", "OnWKInternetReplied(1)"};

// The tests share one pattern: act through kernel() as the program does or through sim as the
// surroundings do, let simulated time go by with Pass, then compare what the receiver recorded.
// Take also empties the record, so each comparison covers only what came since the previous one.
class LinkTest : public SimFixture {};

TEST_F(LinkTest, ScanReportsSurveyingAtOnceAndSurveyedAfterTheScanTime) {
    Start();
    // The count goes both ways: it brings in the room in the list and returns the number of
    // entries filled. It has to be set again before each call, since the first call leaves it at
    // 0.
    int count = RCL_MAX_SITE_ENTRIES;
    SiteInfo list[RCL_MAX_SITE_ENTRIES];
    ASSERT_EQ(kernel().GetSiteSurveyList(list, &count), 0);
    EXPECT_EQ(count, 0);  // nothing before the first scan

    EXPECT_EQ(kernel().SiteSurvey(0), 0);
    EXPECT_EQ(kernel().SiteSurvey(0), 0);  // joins the running scan
    // The scan takes 100 ms: nothing is finished at 90 and it completes at 90 + 10. The second
    // request neither restarts that time nor repeats the surveying notification.
    Pass(90);
    EXPECT_EQ(rec.Take(), Names{"OnWKSiteSurveying"});
    Pass(10);
    EXPECT_EQ(rec.Take(), Names{"OnWKSiteSurveyed"});

    count = RCL_MAX_SITE_ENTRIES;
    kernel().GetSiteSurveyList(list, &count);
    // In range with region 1: not "Gone" (no signal), not "Far13" (channel 13).
    ASSERT_EQ(count, 5);
    EXPECT_EQ(TextOf(list[0].szNetworkName), u"Home");
    EXPECT_EQ(list[0].dwSecurity, RCL_FLAG_SECURITY_WPA2_PSK | RCL_FLAG_SECURITY_AES);
    EXPECT_EQ(list[0].wSignal, 90);
    EXPECT_EQ(list[0].bBand, 0x3);
    EXPECT_EQ(list[3].bBand, 0x4);  // Corp on channel 36
    EXPECT_EQ(list[3].dwSecurity & RCL_FLAG_SECURITY_8021X, RCL_FLAG_SECURITY_WPA2_RADIUS);
    EXPECT_EQ(TextOf(list[4].szNetworkName), u"");  // the hidden network keeps its name to itself
    // With the name blank, the last byte of the BSSID is what identifies this entry.
    EXPECT_EQ(list[4].Bssid[5], 7);

    int two = 2;
    kernel().GetSiteSurveyList(list, &two);
    EXPECT_EQ(two, 2);  // never more than the caller has room for
}

TEST_F(LinkTest, RegionDecidesWhichChannelsAreHeard) {
    Start();
    // The region is set before the scan so that it applies to it; the list grows from 5 to 6
    // entries.
    kernel().SetRegionDomain(0x10);
    kernel().SiteSurvey(0);
    Pass(100);
    int count = RCL_MAX_SITE_ENTRIES;
    SiteInfo list[RCL_MAX_SITE_ENTRIES];
    kernel().GetSiteSurveyList(list, &count);
    EXPECT_EQ(count, 6);  // now with "Far13"
    DeviceInfo device;
    kernel().GetDeviceInfo(&device);
    EXPECT_EQ(device.dwRegion, 0x10u);
}

struct JoinCase {
    const char* name;
    ConnectPar par;
    Names expected;
};

TEST_F(LinkTest, ConnectNetworkOutcomes) {
    ConnectPar wepSlot = Par(u"Wep", RCL_FLAG_SECURITY_WEP | RCL_AUTH_AUTO);
    // The key is written to the slot that nWepKeyIndex names, so the two values have to be changed
    // together.
    wepSlot.nWepKeyIndex = 2;
    CopyText(wepSlot.szWepKeys[2], u"a1b2c3d4e5");
    ConnectPar wepWrong = wepSlot;
    // Same slot, other key: the refusal then comes from the key itself and not from a wrong index.
    CopyText(wepWrong.szWepKeys[2], u"0000000000");
    // The derived digits depend on the network name as well as the passphrase, so they fit "Home"
    // only. The key type set next tells the kernel to take them as a finished key and not as a
    // passphrase.
    ConnectPar hexPsk = Par(u"Home", 0x200008, plat::Utf8ToUtf16(DerivePsk("sunflower42", "Home")));
    hexPsk.dwKeyType = RCL_KEY_HEX;
    ConnectPar adHocUnknown = Par(u"Nobody", RCL_FLAG_SECURITY_NONE);
    // For this network type an unknown name is no error: the adapter starts its own network, which
    // has no gateway reply and no internet.
    adHocUnknown.nNetworkType = 1;

    // The failures fall into distinct groups: a wrong key gives OnWKWifiStatus, with 2 for WPA and
    // 3 for WEP; settings that do not match the network give only OnWKConnectionFail; a network
    // that cannot be heard gives OnWKSiteNotInRange first.
    const JoinCase cases[] = {
        {"wpa2 passphrase", Par(u"Home", 0x200008, u"sunflower42"), kJoined},
        {"wpa2 as 64 digits", hexPsk, kJoined},
        {"open", Par(u"Cafe", RCL_AUTH_OPEN | RCL_FLAG_SECURITY_NONE), kJoined},
        {"hidden by name", Par(u"Secret", 0x100004, u"nobody-sees"), kJoined},
        {"wep key in its slot", wepSlot, kJoined},
        {"wrong wpa key", Par(u"Home", 0x200008, u"sunflower43"), {"OnWKWifiStatus(2)"}},
        {"wrong wep key", wepWrong, {"OnWKWifiStatus(3)"}},
        {"wrong cipher", Par(u"Home", 0x200004, u"sunflower42"), {"OnWKConnectionFail"}},
        {"wrong family", Par(u"Home", RCL_FLAG_SECURITY_WEP, u"sunflower42"), {"OnWKConnectionFail"}},
        {"802.1x", Par(u"Corp", 0x800008, u"whatever1"), {"OnWKConnectionFail"}},
        {"not there", Par(u"Elsewhere", 1), {"OnWKSiteNotInRange", "OnWKConnectionFail"}},
        {"no signal", Par(u"Gone", 1), {"OnWKSiteNotInRange", "OnWKConnectionFail"}},
        {"own ad hoc", adHocUnknown, {"OnWKAssociated", "OnWKIPChanged", "OnWKInternetReplied(0)"}},
    };
    for (const JoinCase& c : cases) {
        // A fresh simulator for each case, so that no link or stored profile from the previous one
        // affects the result.
        Start();
        // Zero means only that the attempt was started. Joins that are bound to fail return it too
        // and report the outcome through notifications.
        EXPECT_EQ(kernel().ConnectNetwork(&c.par), 0) << c.name;
        Pass(99);
        EXPECT_TRUE(rec.Take().empty()) << c.name << ": nothing before the association time";
        Pass(1000);
        EXPECT_EQ(rec.Take(), c.expected) << c.name;
        // The receiver outlives each simulator, so it is taken off before the simulator is
        // destroyed.
        sim->Kernel().RemoveReceiver(&rec);
        sim.reset();
    }
}

TEST_F(LinkTest, LinkAndAddressRecordsFollowTheJoin) {
    Start();
    LinkInfo link;
    IpInfo ip;
    const ConnectPar par = Par(u"Home", 0x200008, u"sunflower42");
    kernel().ConnectNetwork(&par);
    // Association and address are separate steps of 100 ms each: at 100 the link record is filled
    // and the address still zero, at 200 the address is there.
    Pass(100);
    kernel().GetLinkInfo(&link);
    kernel().GetIpInfo(&ip);
    EXPECT_EQ(TextOf(link.szNetworkName), u"Home");
    EXPECT_EQ(link.dwLinkStatus, RCL_LINK_ASSOCIATED);
    EXPECT_EQ(link.Bssid[5], 1);
    EXPECT_EQ(link.wSignalStrength, 90);
    EXPECT_EQ(ip.Address[0], 0);  // no address before OnWKIPChanged
    Pass(100);
    kernel().GetIpInfo(&ip);
    EXPECT_EQ((std::vector<int>{ip.Address[0], ip.Address[1], ip.Address[2], ip.Address[3]}),
              (std::vector<int>{192, 168, 1, 23}));

    EXPECT_EQ(kernel().Disconnect(), 0);
    Pass(10);
    // Only the last entry is compared, because the notifications of the join were not taken
    // before.
    EXPECT_EQ(rec.Take().back(), "OnWKDisconnected");
    kernel().GetLinkInfo(&link);
    EXPECT_EQ(link.dwLinkStatus, 0u);
    EXPECT_EQ(TextOf(link.szNetworkName), u"");
}

TEST_F(LinkTest, ConnectNeedsAStoredProfile) {
    Scenario s = SmallWorld();
    s.profiles = {{"Home", "sunflower42"}};
    Start(s);
    const ConnectPar cafe = Par(u"Cafe", 1);
    EXPECT_EQ(kernel().Connect(&cafe), RCL_FAILED);  // nothing stored: the program asks the user
    // No key is given here; it comes from the stored profile, and without it this join would be
    // refused.
    const ConnectPar home = Par(u"Home", 0x200008);
    EXPECT_EQ(kernel().Connect(&home), 0);
    Pass(400);
    EXPECT_EQ(rec.Take(), kJoined);

    // Joined once, the open network is known from then on, also by name alone.
    const ConnectPar cafeFull = Par(u"Cafe", RCL_AUTH_OPEN | 1);
    // ConnectNetwork needs no stored profile, and its success creates one. That is why the same
    // Connect call that failed above is accepted below.
    kernel().ConnectNetwork(&cafeFull);
    Pass(400);
    rec.Take();
    EXPECT_EQ(kernel().Connect(&cafe), 0);
    // Security 0 asks for the stored settings by name. "Home" has a profile; "Wep" exists in the
    // neighbourhood but was never joined, so it is refused.
    const ConnectPar byName = Par(u"Home", 0);
    EXPECT_EQ(kernel().ConnectNetwork(&byName), 0);
    const ConnectPar unknownByName = Par(u"Wep", 0);
    EXPECT_EQ(kernel().ConnectNetwork(&unknownByName), RCL_FAILED);
}

TEST_F(LinkTest, ANewAttemptReplacesTheOneInFlight) {
    Start();
    const ConnectPar home = Par(u"Home", 0x200008, u"sunflower42");
    const ConnectPar wrong = Par(u"Home", 0x200008, u"wrong-key!");
    const ConnectPar cafe = Par(u"Cafe", 1);
    kernel().ConnectNetwork(&wrong);
    // Half of the association time: the refusal of the wrong key would have come at 100 ms and
    // must vanish with the attempt.
    Pass(50);
    kernel().ConnectNetwork(&cafe);
    Pass(400);
    EXPECT_EQ(rec.Take(), kJoined);  // no key refusal from the abandoned attempt
    kernel().ConnectNetwork(&home);
    Pass(400);
    // This time a link is up, so its end is reported before the new join. The replacement above
    // had no link to end and reported no disconnect.
    Names expected = {"OnWKDisconnected"};
    expected.insert(expected.end(), kJoined.begin(), kJoined.end());
    EXPECT_EQ(rec.Take(), expected);
}

TEST_F(LinkTest, ReconnectGoesBackToTheLastGoodNetwork) {
    Start();
    EXPECT_EQ(kernel().Reconnect(u""), RCL_FAILED);  // nothing to go back to yet
    const ConnectPar home = Par(u"Home", 0x200008, u"sunflower42");
    const ConnectPar wrong = Par(u"Wep", RCL_FLAG_SECURITY_WEP, u"0000000000");
    kernel().ConnectNetwork(&home);
    Pass(400);
    kernel().ConnectNetwork(&wrong);
    Pass(200);
    // Starting the second attempt gives up the "Home" link at once, even though that attempt then
    // fails.
    EXPECT_EQ(rec.Take(), (Names{"OnWKAssociated", "OnWKIPChanged", "OnWKGatewayReplied(1)",
                                 "OnWKInternetReplied(1)", "OnWKDisconnected", "OnWKWifiStatus(3)"}));
    // The failed attempt on "Wep" does not replace "Home" as the network to return to.
    EXPECT_EQ(kernel().Reconnect(u""), 0);
    Pass(400);
    EXPECT_EQ(rec.Take(), kJoined);
    LinkInfo link;
    kernel().GetLinkInfo(&link);
    EXPECT_EQ(TextOf(link.szNetworkName), u"Home");
}

TEST_F(LinkTest, InternetAndConnectivityReplies) {
    Scenario s = SmallWorld();
    s.internet = false;
    Start(s);
    // Without a link the answer is a plain "no internet" with no gateway reply; with a link, as at
    // the end of this test, the gateway answers first.
    kernel().CheckConnectivity(1, 1);
    Pass(10);
    EXPECT_EQ(rec.Take(), Names{"OnWKInternetReplied(0)"});  // no link, no answer
    const ConnectPar home = Par(u"Home", 0x200008, u"sunflower42");
    kernel().ConnectNetwork(&home);
    Pass(400);
    EXPECT_EQ(rec.Take().back(), "OnWKInternetReplied(0)");
    // The change is announced on its own to a linked adapter, without a call to CheckConnectivity.
    EXPECT_TRUE(sim->SetInternet(true));
    Pass(10);
    EXPECT_EQ(rec.Take(), Names{"OnWKInternetReplied(1)"});
    kernel().CheckConnectivity(1, 1);
    Pass(100);
    EXPECT_EQ(rec.Take(), (Names{"OnWKGatewayReplied(1)", "OnWKInternetReplied(1)"}));
}

TEST_F(LinkTest, TheWorldActsOnTheLink) {
    Start();
    const ConnectPar home = Par(u"Home", 0x200008, u"sunflower42");
    const MacAddress homeBssid = *ParseMac("00:00:00:00:00:01");
    kernel().ConnectNetwork(&home);
    Pass(400);
    rec.Take();

    // A weaker but non-zero signal keeps the link and only updates its strength.
    EXPECT_TRUE(sim->SetSignal(homeBssid, 33));
    Pass(10);
    EXPECT_EQ(rec.Take(), Names{"OnWKRFInfoChanged(0)"});
    LinkInfo link;
    kernel().GetLinkInfo(&link);
    EXPECT_EQ(link.wSignalStrength, 33);

    EXPECT_TRUE(sim->SetSignal(homeBssid, 0));  // walked out of range
    Pass(10);
    EXPECT_EQ(rec.Take(), (Names{"OnWKConnectionLost", "OnWKDisconnected"}));
    EXPECT_FALSE(sim->DropLink());

    // The signal has to come back first: at 0 the network counts as out of range and the join
    // would fail.
    sim->SetSignal(homeBssid, 80);
    kernel().ConnectNetwork(&home);
    Pass(400);
    rec.Take();
    EXPECT_TRUE(sim->DropLink());
    Pass(10);
    EXPECT_EQ(rec.Take(), (Names{"OnWKConnectionLost", "OnWKDisconnected"}));

    kernel().ConnectNetwork(&home);
    Pass(400);
    rec.Take();
    // Removing the joined network ends the link with the same pair of notifications as a lost
    // signal or a dropped link. After that the BSSID is unknown, so further calls for it return
    // false.
    EXPECT_TRUE(sim->RemoveNetwork(homeBssid));
    Pass(10);
    EXPECT_EQ(rec.Take(), (Names{"OnWKConnectionLost", "OnWKDisconnected"}));
    EXPECT_FALSE(sim->RemoveNetwork(homeBssid));
    EXPECT_FALSE(sim->SetSignal(homeBssid, 10));
}

TEST_F(LinkTest, AddedNetworksShowInTheNextScan) {
    Start();
    EXPECT_TRUE(sim->AddNetwork(MakeNetwork("Pop-up", "00:00:00:00:00:99", SecurityKind::Open)));
    // Networks are told apart by BSSID and not by name: "Twin" is a new name but is still refused.
    EXPECT_FALSE(
        sim->AddNetwork(MakeNetwork("Twin", "00:00:00:00:00:99", SecurityKind::Open)));  // same BSSID
    kernel().SiteSurvey(0);
    Pass(100);
    int count = RCL_MAX_SITE_ENTRIES;
    SiteInfo list[RCL_MAX_SITE_ENTRIES];
    kernel().GetSiteSurveyList(list, &count);
    // A network added later comes last in the list.
    EXPECT_EQ(TextOf(list[count - 1].szNetworkName), u"Pop-up");
}

TEST_F(LinkTest, RadioToggle) {
    Start();
    const ConnectPar cafe = Par(u"Cafe", 1);
    kernel().ConnectNetwork(&cafe);
    Pass(400);
    rec.Take();
    // The return value is the new state: 0 for off, 1 for on. Switching off ends the link first
    // and then reports the radio.
    EXPECT_EQ(kernel().ToggleRadio(), 0);
    Pass(10);
    EXPECT_EQ(rec.Take(), (Names{"OnWKDisconnected", "OnWKRadioChanged(0)"}));
    // With the radio off, scans and joins are refused at once and leave no notification behind, as
    // the next comparison shows.
    EXPECT_NE(kernel().SiteSurvey(0), 0);
    EXPECT_EQ(kernel().ConnectNetwork(&cafe), RCL_FAILED);
    EXPECT_EQ(kernel().ToggleRadio(), 1);
    Pass(10);
    EXPECT_EQ(rec.Take(), Names{"OnWKRadioChanged(1)"});
    sim->Unplug();
    EXPECT_LT(kernel().ToggleRadio(), 0);  // bit 31: failed
}

TEST_F(LinkTest, PlugAndUnplug) {
    Start();
    const ConnectPar cafe = Par(u"Cafe", 1);
    kernel().ConnectNetwork(&cafe);
    Pass(400);
    rec.Take();
    EXPECT_TRUE(sim->Unplug());
    EXPECT_FALSE(sim->Unplug());
    Pass(10);
    // The link ends before the device goes, and the refused second Unplug adds nothing.
    EXPECT_EQ(rec.Take(), (Names{"OnWKDisconnected", "OnWKDeviceUnloaded"}));
    AdapterInfo adapter;
    DeviceInfo device;
    kernel().GetAdapterInfo(&adapter);
    kernel().GetDeviceInfo(&device);
    // Without an adapter the records are still filled in, with zeros, so no old values remain.
    EXPECT_EQ(adapter.nChipsetFamily, 0);
    EXPECT_EQ(device.nDeviceState, 0);
    EXPECT_EQ(kernel().ConnectNetwork(&cafe), RCL_FAILED);

    EXPECT_TRUE(sim->Plug());
    EXPECT_FALSE(sim->Plug());
    // Loading takes 100 ms from the first Plug: silent at 99, announced at 100. The refused second
    // Plug does not start the time again.
    Pass(99);
    EXPECT_TRUE(rec.Take().empty());
    Pass(1);
    EXPECT_EQ(rec.Take(), Names{"OnWKDeviceLoaded"});
    kernel().GetAdapterInfo(&adapter);
    kernel().GetDeviceInfo(&device);
    EXPECT_EQ(adapter.nChipsetFamily, 1);
    EXPECT_EQ(adapter.wFragThreshold, 2346);
    EXPECT_EQ(device.nDeviceState, 1);
    EXPECT_EQ(device.MacAddress[5], 0x01);
    EXPECT_EQ(TextOf(device.szDriverVersion), u"1.0.0.0");
}

TEST_F(LinkTest, AbsentAdapterAtStartAnnouncesNothing) {
    Scenario s = SmallWorld();
    s.adapter.present = false;
    Start(s);
    // Ten times the loading time, so a late announcement would show up as well.
    Pass(1000);
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_NE(kernel().SiteSurvey(0), 0);
}

}  // namespace
}  // namespace radiocore::test
