// WPS exchanges: push button, both PIN modes, the adapter's button, and every way they end.
#include "wps_session.h"

#include "sim_fixture.h"

namespace radiocore::test {
namespace {

// Runs WPS exchanges against small worlds of routers and compares the status codes that reach the
// receiver, in order. A test builds its world with WpsWorld, starts an exchange with a Request and
// lets the manual clock run, since nothing moves on without it. This list is the complete
// successful run. Other endings are mostly checked by their last codes and by how many final ones
// were sent. Afterwards the kernel is asked for what the exchange left behind: the delivered
// profile, the start tick or the locked routers.
const std::vector<int> kFullRun = {
    RCL_WPS_STARTING,       RCL_WPS_SCANNING, RCL_WPS_SCANNED, RCL_WPS_ASSOCIATING, RCL_WPS_ASSOCIATED,
    RCL_WPS_START_PROTOCOL, RCL_WPS_EAP_M1,   RCL_WPS_EAP_M2,  RCL_WPS_EAP_M3,      RCL_WPS_EAP_M4,
    RCL_WPS_EAP_M5,         RCL_WPS_EAP_M6,   RCL_WPS_EAP_M7,  RCL_WPS_EAP_M8,      RCL_WPS_SUCCESS};

// A router that offers both methods, but with no button pressed and the PIN not locked. Tests
// change just the state they are about.
NetworkSpec WpsNetwork(const std::string& ssid, const std::string& bssid) {
    NetworkSpec n = MakeNetwork(ssid, bssid, SecurityKind::Wpa2Psk, "wps-delivered-key", 70);
    n.wps.pushButton = true;
    n.wps.pin = true;
    // The last digit is a checksum: 3 x (1+3+5+7) + (2+4+6) = 60, already a multiple of ten, so it
    // is 0.
    n.wps.apPin = "12345670";
    return n;
}

// Swaps the networks but keeps SmallWorld's timings, on which the waiting times in these tests
// depend: 10 ms for a WPS step and 1000 ms of walk time.
Scenario WpsWorld(std::vector<NetworkSpec> networks) {
    Scenario s = SmallWorld();
    s.networks = std::move(networks);
    return s;
}

// Zeroing the structure first leaves the proposed settings empty unless a test fills them in.
WpsRequest Request(std::uint16_t mode, const std::u16string& pin = u"", const std::u16string& target = u"") {
    WpsRequest r;
    std::memset(&r, 0, sizeof r);
    r.wMode = mode;
    r.bFlags = 0x80;
    CopyText(r.szPin, pin);
    CopyText(r.szNetworkName, target);
    return r;
}

class WpsTest : public SimFixture {
protected:
    // The default of 2000 ms is twice the walk time, so an exchange that can only time out has
    // ended too. The session is left open on return, and taking the codes also discards the other
    // notifications recorded so far.
    std::vector<int> Run(const WpsRequest& request, std::uint64_t ms = 2000) {
        kernel().BeginWpsSession();
        EXPECT_EQ(kernel().StartWps(request), 0);
        Pass(ms);
        return rec.TakeWps();
    }
};

TEST_F(WpsTest, PushButtonRunsTheWholeExchangeAndDeliversTheProfile) {
    NetworkSpec ap = WpsNetwork("Router", "00:00:00:00:10:01");
    ap.wps.buttonPressed = true;
    Start(WpsWorld({ap}));
    // Time moves only when a test lets it, so the start tick can be compared for equality.
    const std::uint32_t before = plat::GetTickCount();
    EXPECT_EQ(Run(Request(RCL_WPS_MODE_PUSH_BUTTON)), kFullRun);
    EXPECT_EQ(kernel().GetWpsStartTick(), before);

    SiteInfo apInfo;
    ASSERT_EQ(kernel().GetWpsApInfo(&apInfo), 0);
    EXPECT_EQ(TextOf(apInfo.szNetworkName), u"Router");
    EXPECT_TRUE(apInfo.dwStatus & RCL_SITE_STATUS_WPS_CONFIGURED);
    ConnectPar profile;
    ASSERT_EQ(kernel().GetWpsProfile(&profile), 0);
    EXPECT_EQ(TextOf(profile.szNetworkName), u"Router");
    EXPECT_EQ(profile.dwSecurity, RCL_FLAG_SECURITY_WPA2_PSK | RCL_FLAG_SECURITY_AES);
    EXPECT_EQ(profile.dwKeyType, RCL_KEY_PASSPHRASE);
    EXPECT_EQ(TextOf(profile.szKey), u"wps-delivered-key");

    // The delivered profile joins the network.
    rec.Take();
    // The profile is passed on unchanged, which shows that what WPS delivers is enough to join.
    kernel().ConnectNetwork(&profile);
    Pass(400);
    EXPECT_EQ(rec.Take().front(), "OnWKAssociated");
}

TEST_F(WpsTest, PushButtonEndings) {
    NetworkSpec pressed1 = WpsNetwork("A", "00:00:00:00:10:01");
    pressed1.wps.buttonPressed = true;
    NetworkSpec pressed2 = WpsNetwork("B", "00:00:00:00:10:02");
    pressed2.wps.buttonPressed = true;
    const NetworkSpec idle = WpsNetwork("C", "00:00:00:00:10:03");
    const NetworkSpec plain = MakeNetwork("D", "00:00:00:00:10:04", SecurityKind::Open);
    // The result depends on who is in range: two pressed routers are ambiguous, a WPS router that
    // nobody presses uses up the walk time, and a world without WPS has nobody to wait for.
    struct Case {
        const char* name;
        std::vector<NetworkSpec> world;
        int last;
    } cases[] = {
        {"two routers pressed", {pressed1, pressed2}, RCL_WPS_MANY_APS_IN_PB_MODE},
        {"WPS routers, none pressed", {idle, plain}, RCL_WPS_TIMEOUT},
        {"no WPS router at all", {plain}, RCL_WPS_NO_AP_FOUND},
    };
    for (const Case& c : cases) {
        Start(WpsWorld(c.world));
        const std::vector<int> codes = Run(Request(RCL_WPS_MODE_PUSH_BUTTON), 1500);
        // Stops here if nothing was recorded, because back() on an empty vector is undefined.
        ASSERT_FALSE(codes.empty()) << c.name;
        EXPECT_EQ(codes.back(), c.last) << c.name;
        EXPECT_EQ(std::count_if(codes.begin(), codes.end(), IsWpsFinalStatus), 1) << c.name;
        ConnectPar profile;
        EXPECT_NE(kernel().GetWpsProfile(&profile), 0) << c.name;
        // Does the work of TearDown between cases. Start builds the new simulator before the
        // assignment would destroy the old one, so without this two of them would exist at once.
        kernel().RemoveReceiver(&rec);
        sim.reset();
    }
}

TEST_F(WpsTest, TimeoutComesAtTheWalkTime) {
    Start(WpsWorld({WpsNetwork("Idle", "00:00:00:00:10:03")}));
    kernel().StartWps(Request(RCL_WPS_MODE_PUSH_BUTTON));
    // 900 ms lies inside the walk time of 1000, so no final code may have come yet. The further
    // 200 ms below reach 1100 and pass it.
    Pass(900);
    std::vector<int> codes = rec.TakeWps();
    EXPECT_FALSE(std::any_of(codes.begin(), codes.end(), IsWpsFinalStatus));
    EXPECT_GT(std::count(codes.begin(), codes.end(), RCL_WPS_SCANNING), 3);  // scans again each round
    Pass(200);
    EXPECT_EQ(rec.TakeWps().back(), RCL_WPS_TIMEOUT);
}

TEST_F(WpsTest, AccessPointPin) {
    NetworkSpec locked1 = WpsNetwork("Locked1", "00:00:00:00:20:01");
    locked1.wps.pinLocked = true;
    NetworkSpec locked2 = WpsNetwork("Locked2", "00:00:00:00:20:02");
    locked2.wps.pinLocked = true;
    Start(WpsWorld({WpsNetwork("Router", "00:00:00:00:10:01"), locked1, locked2}));
    WpsErrorInfo info;
    // The count works both ways: room for entries going in, entries written coming out. That is
    // why it is set again before each call.
    int count = 4;
    EXPECT_NE(kernel().GetWpsErrorInfo(&info, &count), 0);  // no exchange yet: no detail

    EXPECT_EQ(Run(Request(RCL_WPS_MODE_AP_PIN, u"12345670", u"Router")).back(), RCL_WPS_SUCCESS);

    std::vector<int> wrong = Run(Request(RCL_WPS_MODE_AP_PIN, u"12345671", u"Router"));
    // A wrong PIN is noticed only after M4, whereas the locked router below already gives up after
    // M1. The last two codes tell the two failures apart.
    EXPECT_EQ(std::vector<int>(wrong.end() - 2, wrong.end()),
              (std::vector<int>{RCL_WPS_EAP_M4, RCL_WPS_FAILURE}));
    count = 4;
    EXPECT_EQ(kernel().GetWpsErrorInfo(&info, &count), 0);
    EXPECT_EQ(count, 2);  // the PIN was wrong here, but two routers nearby are locked

    std::vector<int> lockedRun = Run(Request(RCL_WPS_MODE_AP_PIN, u"12345670", u"Locked1"));
    EXPECT_EQ(std::vector<int>(lockedRun.end() - 2, lockedRun.end()),
              (std::vector<int>{RCL_WPS_EAP_M1, RCL_WPS_FAILURE}));
    count = 4;
    ASSERT_EQ(kernel().GetWpsErrorInfo(&info, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(info.nCount, 2);
    // Byte 4 is 0x20 for the locked routers and 0x10 for Router, and byte 5 tells the two locked
    // ones apart, so this checks both the choice and the order.
    EXPECT_EQ(info.Entries[0].Bssid[4], 0x20);
    EXPECT_EQ(info.Entries[1].Bssid[5], 0x02);
    count = 1;
    kernel().GetWpsErrorInfo(&info, &count);
    EXPECT_EQ(count, 1);  // no more than the caller asked for
}

TEST_F(WpsTest, UnconfiguredAccessPointTakesTheProposedSettings) {
    NetworkSpec fresh = WpsNetwork("Factory", "00:00:00:00:30:01");
    fresh.wps.configured = false;
    Start(WpsWorld({fresh}));
    WpsRequest r = Request(RCL_WPS_MODE_AP_PIN, u"12345670", u"Factory");
    CopyText(r.szProposedNetworkName, u"VLMR_a1b2c3d4");
    r.dwProposedSecurity = 0x100004;
    r.dwProposedKeyType = 0x10000;
    // The proposed name, security and passphrase must all come back in the profile, in place of
    // the router's own name and wps-delivered-key.
    CopyText(r.szProposedPassphrase, u"proposed passphrase");
    EXPECT_EQ(Run(r).back(), RCL_WPS_SUCCESS);
    ConnectPar profile;
    kernel().GetWpsProfile(&profile);
    EXPECT_EQ(TextOf(profile.szNetworkName), u"VLMR_a1b2c3d4");
    EXPECT_EQ(profile.dwSecurity, RCL_FLAG_SECURITY_WPA_PSK | RCL_FLAG_SECURITY_TKIP);
    EXPECT_EQ(TextOf(profile.szKey), u"proposed passphrase");
}

TEST_F(WpsTest, AdapterPin) {
    NetworkSpec accepting = WpsNetwork("Accepts", "00:00:00:00:10:01");
    accepting.wps.acceptsAdapterPin = true;
    Start(WpsWorld({accepting, WpsNetwork("Ignores", "00:00:00:00:10:02")}));
    char16_t pin[12] = {};
    EXPECT_NE(kernel().GenerateWpsPin(pin, 8), 0);  // no room for 8 digits and the terminator
    ASSERT_EQ(kernel().GenerateWpsPin(pin, 12), 0);
    const std::u16string text = TextOf(pin);
    ASSERT_EQ(text.size(), 8u);
    // The eighth digit must be the checksum of the first seven. For 1234567 that would be 0.
    const std::uint32_t first7 = static_cast<std::uint32_t>(plat::ToInt(text.substr(0, 7)));
    EXPECT_EQ(text[7] - u'0', WpsPinChecksum(first7));

    EXPECT_EQ(Run(Request(RCL_WPS_MODE_ADAPTER_PIN, text, u"Accepts")).back(), RCL_WPS_SUCCESS);
    // Nobody typed the PIN into this router: it never answers, the exchange times out.
    const std::vector<int> codes = Run(Request(RCL_WPS_MODE_ADAPTER_PIN, text, u"Ignores"), 1100);
    EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()),
              (std::vector<int>{RCL_WPS_EAP_M1, RCL_WPS_TIMEOUT}));
    EXPECT_EQ(Run(Request(RCL_WPS_MODE_ADAPTER_PIN, text, u"Nowhere"), 1100).back(), RCL_WPS_NO_AP_FOUND);
}

TEST_F(WpsTest, CancelEndsTheExchangeWithCancelled) {
    // Nobody presses this router's button, so the exchange would keep scanning up to the walk time
    // and is certain to be running when it is cancelled.
    Start(WpsWorld({WpsNetwork("Idle", "00:00:00:00:10:03")}));
    EXPECT_EQ(kernel().CancelWps(), 0);  // nothing running, no session: nothing to say
    Pass(50);
    EXPECT_TRUE(rec.TakeWps().empty());

    kernel().BeginWpsSession();
    kernel().StartWps(Request(RCL_WPS_MODE_PUSH_BUTTON));
    EXPECT_NE(kernel().StartWps(Request(RCL_WPS_MODE_PUSH_BUTTON)), 0);  // one at a time
    // 150 ms is well short of the walk time, so the final code can only come from the cancel. The
    // 500 ms after it would show a second final code if one were sent.
    Pass(150);
    kernel().CancelWps();
    Pass(500);
    std::vector<int> codes = rec.TakeWps();
    EXPECT_EQ(codes.back(), RCL_WPS_CANCELLED);
    EXPECT_EQ(std::count_if(codes.begin(), codes.end(), IsWpsFinalStatus), 1);

    kernel().CancelWps();  // the session is still open: the waiting page still hears the end
    Pass(50);
    EXPECT_EQ(rec.TakeWps(), std::vector<int>{RCL_WPS_CANCELLED});
    kernel().EndWpsSession();
}

TEST_F(WpsTest, TheAdaptersOwnButton) {
    NetworkSpec ap = WpsNetwork("Router", "00:00:00:00:10:01");
    ap.wps.buttonPressed = true;
    Start(WpsWorld({ap}));
    Pass(1000);  // the start tick is the press, not the start of the world
    const std::uint32_t pressedAt = plat::GetTickCount();
    EXPECT_TRUE(sim->PressWpsButton());
    EXPECT_FALSE(sim->PressWpsButton());  // already running
    Pass(1000);
    // The adapter's button reports itself first and then goes through the same steps as an
    // exchange started by the program.
    std::vector<int> expected = {RCL_WPS_HW_PBC_ON};
    expected.insert(expected.end(), kFullRun.begin(), kFullRun.end());
    EXPECT_EQ(rec.TakeWps(), expected);
    EXPECT_EQ(kernel().GetWpsStartTick(), pressedAt);

    EXPECT_TRUE(sim->PressWpsButton());
    // After 15 ms only the starting code has been sent. Cancelling through the button ends with a
    // code of its own, not the one that CancelWps gives.
    Pass(15);
    EXPECT_TRUE(sim->CancelWpsButton());
    EXPECT_FALSE(sim->CancelWpsButton());
    Pass(500);
    EXPECT_EQ(rec.TakeWps(),
              (std::vector<int>{RCL_WPS_HW_PBC_ON, RCL_WPS_STARTING, RCL_WPS_HW_PBC_CANCELLED}));
}

TEST_F(WpsTest, UnplugEndsTheExchangeSilently) {
    NetworkSpec ap = WpsNetwork("Router", "00:00:00:00:10:01");
    ap.wps.buttonPressed = true;
    Start(WpsWorld({ap}));
    kernel().StartWps(Request(RCL_WPS_MODE_PUSH_BUTTON));
    // 30 ms is too short for the exchange to finish, so the adapter disappears in the middle of
    // it.
    Pass(30);
    sim->Unplug();
    Pass(1000);
    const std::vector<int> codes = rec.TakeWps();
    // Codes sent before the unplugging are allowed, but none that ends the exchange. From then on
    // both ways of starting a new one are refused.
    EXPECT_FALSE(std::any_of(codes.begin(), codes.end(), IsWpsFinalStatus));
    EXPECT_NE(kernel().StartWps(Request(RCL_WPS_MODE_PUSH_BUTTON)), 0);
    EXPECT_FALSE(sim->PressWpsButton());
}

}  // namespace
}  // namespace radiocore::test
