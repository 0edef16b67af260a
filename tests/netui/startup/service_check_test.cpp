// Start-up's wait for the wireless service, against a scripted service manager on a fast clock.
#include "netui/app/service_check.h"

#include <gtest/gtest.h>

#include "platform/sys/clock.h"
#include "platform/ui/message_box.h"
#include "scripted_service_manager.h"

namespace {

using startuptest::ScriptedServiceManager;

// Plays whole waits and retries of the service check in a tiny part of their nominal time, by
// putting a scaled clock under the code and a scripted manager in front of it. The tests work on
// three levels: one attempt with CheckServiceOnce, the repeated attempts of WaitForService, and
// RunStartupServiceCheck, which adds the message box. Results are judged by the manager's counters
// and by the time that passed on the scaled clock. The fixture installs the clock before each test
// and checks the handle balance after it.
constexpr int kVista = 12;  // system kind of a current system: query mode
constexpr int kXp = 7;      // full mode for an administrator

class ServiceCheck : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(&m_clock);
        plat::MessageBoxAnswers::Reset();
    }
    // The clock is a member of the fixture, so it has to be uninstalled before the fixture is
    // destroyed. Checking the handles here covers the failing paths of every test in this fixture
    // as well.
    void TearDown() override {
        plat::SetClock(nullptr);
        plat::MessageBoxAnswers::Reset();
        EXPECT_EQ(m_manager.openHandles, 0) << "every opened handle is closed";
    }
    std::uint64_t Elapsed() { return m_clock.NowMs() - m_start; }

    plat::ScaledClock m_clock{1e6};  // a 5-second pause takes 5 microseconds
    // This must stay below m_clock: members are initialised in the order of their declaration, and
    // the start time is read from that clock.
    std::uint64_t m_start = m_clock.NowMs();
    ScriptedServiceManager m_manager;
    const netui::ServiceCheckMode m_fullMode = netui::ChooseServiceCheckMode(kXp, true);
    const netui::ServiceCheckMode m_queryMode = netui::ChooseServiceCheckMode(kVista, true);
};

// Kind 7 gets full mode with an administrator and loses it without one, while kind 8 stays in
// query mode even for an administrator, so the border lies between 7 and 8. The two limits are one
// minute and 100 minutes.
TEST(ServiceCheckMode, FullModeOnlyForAdministratorsOnOlderOrUnknownSystems) {
    struct Case {
        int kind;
        bool admin;
        bool full;
    };
    for (const Case c :
         {Case{4, true, true}, Case{7, true, true}, Case{0xFFFF, true, true}, Case{7, false, false},
          Case{8, true, false}, Case{12, true, false}, Case{13, false, false}}) {
        const netui::ServiceCheckMode mode = netui::ChooseServiceCheckMode(c.kind, c.admin);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(mode.fullMode, c.full);
        EXPECT_EQ(mode.waitLimitMs, c.full ? 60000u : 6000000u);
        EXPECT_EQ(mode.serviceAccess, c.full ? plat::SERVICE_ALL_ACCESS : plat::SERVICE_QUERY_STATUS);
        EXPECT_EQ(mode.managerAccess, c.full ? plat::SC_MANAGER_ALL_ACCESS : plat::SC_MANAGER_CONNECT);
    }
    EXPECT_EQ(netui::ServiceNameFor(u"KRA4400"), u"WSKRA4400");
}

TEST_F(ServiceCheck, RunningServicePassesAtOnce) {
    EXPECT_TRUE(netui::WaitForService(m_manager, u"WSKRA4400", m_fullMode));
    EXPECT_EQ(m_manager.queries, 1);
    EXPECT_EQ(m_manager.starts, 0);
    EXPECT_EQ(m_manager.lastServiceAccess, plat::SERVICE_ALL_ACCESS);
}

// Three queries have two pauses between them, and 2 x 200 ms gives the 400 ms expected below.
TEST_F(ServiceCheck, PendingServiceIsWaitedForInStepsOf200Ms) {
    m_manager.statesBeforeStart = {plat::SERVICE_START_PENDING, plat::SERVICE_START_PENDING,
                                   plat::SERVICE_RUNNING};
    EXPECT_TRUE(netui::WaitForService(m_manager, u"WSKRA4400", m_queryMode));
    EXPECT_EQ(m_manager.queries, 3);
    EXPECT_GE(Elapsed(), 400u);
    EXPECT_EQ(m_manager.starts, 0);
}

// The start is only tried after the full wait has run out: 60000 / 200 makes 300 pauses, and the
// query before the first pause brings the count to 301.
TEST_F(ServiceCheck, StoppedServiceIsStartedInFullModeAndWaitedFor) {
    m_manager.statesBeforeStart = {plat::SERVICE_STOPPED};
    m_manager.statesAfterStart = {plat::SERVICE_START_PENDING, plat::SERVICE_START_PENDING,
                                  plat::SERVICE_RUNNING};
    EXPECT_TRUE(netui::WaitForService(m_manager, u"WSKRA4400", m_fullMode));
    EXPECT_EQ(m_manager.managerOpens, 1);
    EXPECT_EQ(m_manager.starts, 1);
    // 60 s of 200-ms queries first, then one query a second until it runs.
    EXPECT_EQ(m_manager.queries - m_manager.queriesAfterStart, 301);
    EXPECT_EQ(m_manager.queriesAfterStart, 3);
    // Three queries after the start account for three whole seconds, so a one-second pause comes
    // before each of them, the first included.
    EXPECT_GE(Elapsed(), 60000u + 3000u);
}

// Once the start call has succeeded, the attempt passes even if RUNNING is never reported; the 30
// queries only bound how long it waits for that.
TEST_F(ServiceCheck, StartedServiceThatStaysPendingStillPassesAfter30Seconds) {
    m_manager.statesBeforeStart = {plat::SERVICE_STOPPED};
    m_manager.statesAfterStart = {plat::SERVICE_START_PENDING};
    EXPECT_TRUE(netui::CheckServiceOnce(m_manager, u"WSKRA4400", m_fullMode));
    EXPECT_EQ(m_manager.queriesAfterStart, 30);
}

// 6000000 / 200 makes 30000 pauses, plus the first query. The service is still stopped at the end,
// so in this mode a used-up wait counts as a pass, not as a failure.
TEST_F(ServiceCheck, QueryModeNeverStartsAndPassesAfterItsLongWait) {
    m_manager.statesBeforeStart = {plat::SERVICE_STOPPED};
    EXPECT_TRUE(netui::CheckServiceOnce(m_manager, u"WSKRA4400", m_queryMode));
    EXPECT_EQ(m_manager.starts, 0);
    EXPECT_EQ(m_manager.queries, 30001);  // 100 minutes in 200-ms steps
    EXPECT_EQ(m_manager.lastServiceAccess, plat::SERVICE_QUERY_STATUS);
}

// The scripted manager keeps reporting STOPPED after this result, so the pass has to come from the
// result code and not from a later query.
TEST_F(ServiceCheck, ServiceThatStartsMeanwhileCountsAsStarted) {
    m_manager.statesBeforeStart = {plat::SERVICE_STOPPED};
    m_manager.startResult = plat::ERROR_SERVICE_ALREADY_RUNNING;
    EXPECT_TRUE(netui::CheckServiceOnce(m_manager, u"WSKRA4400", m_fullMode));
}

// Each of the 17 attempts waits its full 60 seconds before the start fails, and 16 pauses of 5
// seconds lie between them: 1020000 + 80000 = 1100000 ms. No pause is needed after the last
// attempt.
TEST_F(ServiceCheck, ServiceThatNeverRunsFailsAfter17AttemptsWithItsMessage) {
    m_manager.statesBeforeStart = {plat::SERVICE_STOPPED};
    m_manager.startResult = plat::ERROR_SERVICE_SPECIFIC_ERROR;
    plat::MessageBoxAnswers::SetNextAnswer(plat::IDOK);
    EXPECT_FALSE(netui::RunStartupServiceCheck(m_manager, u"WSKRA4400", m_fullMode));
    EXPECT_EQ(m_manager.managerOpens, 17);
    EXPECT_EQ(m_manager.starts, 17);
    EXPECT_GE(Elapsed(), 16u * 5000u + 17u * 60000u);
    const auto boxes = plat::MessageBoxAnswers::Answered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Failed to run Service");
    EXPECT_EQ(boxes[0].caption, u"Message");
    EXPECT_EQ(boxes[0].type, plat::MB_OK);
}

// If the manager cannot be opened, an attempt ends before any service is asked for, so only the 16
// pauses between attempts take time.
TEST_F(ServiceCheck, UnreachableManagerOrUnknownServiceFailsEveryAttempt) {
    m_manager.openManagerResult = plat::RPC_S_SERVER_UNAVAILABLE;
    EXPECT_FALSE(netui::WaitForService(m_manager, u"WSKRA4400", m_queryMode));
    EXPECT_EQ(m_manager.managerOpens, 17);
    EXPECT_EQ(m_manager.serviceOpens, 0);
    EXPECT_GE(Elapsed(), 16u * 5000u);

    // TearDown looks at m_manager only, so this second manager has its balance checked by hand.
    // Its manager handle is opened 17 times and must be closed each time although the service open
    // fails.
    ScriptedServiceManager unknown;
    EXPECT_FALSE(netui::WaitForService(unknown, u"WSOTHER", m_queryMode));
    EXPECT_EQ(unknown.serviceOpens, 17);
    EXPECT_EQ(unknown.queries, 0);
    EXPECT_EQ(unknown.openHandles, 0);
    EXPECT_TRUE(plat::MessageBoxAnswers::Answered().empty());  // only start-up's step shows the message
}

TEST_F(ServiceCheck, ServiceThatComesUpOnALaterAttemptPasses) {
    m_manager.openServiceResult = plat::ERROR_SERVICE_DOES_NOT_EXIST;
    // The manager learns the service after a while: fail the first three opens only.
    struct Flaky final : plat::IServiceManager {
        // Calls are passed on to the fixture's manager, so its counters and its handle balance
        // stay valid for the checks here and in TearDown.
        ScriptedServiceManager& inner;
        int failures;
        Flaky(ScriptedServiceManager& m, int f) : inner(m), failures(f) {}
        plat::LSTATUS OpenSCManager(plat::DWORD a, plat::SC_HANDLE& h) override {
            // An attempt opens the manager once, which makes this the place to count attempts. The
            // counter is compared before it drops: 3, 2 and 1 give a failure, and the fourth
            // attempt finds 0 and succeeds.
            inner.openServiceResult =
                failures-- > 0 ? plat::ERROR_SERVICE_DOES_NOT_EXIST : plat::ERROR_SUCCESS;
            return inner.OpenSCManager(a, h);
        }
        plat::LSTATUS OpenService(plat::SC_HANDLE m, std::u16string_view n, plat::DWORD a,
                                  plat::SC_HANDLE& h) override {
            return inner.OpenService(m, n, a, h);
        }
        plat::LSTATUS QueryServiceStatus(plat::SC_HANDLE h, plat::SERVICE_STATUS& s) override {
            return inner.QueryServiceStatus(h, s);
        }
        plat::LSTATUS StartService(plat::SC_HANDLE h) override { return inner.StartService(h); }
        void CloseServiceHandle(plat::SC_HANDLE h) override { inner.CloseServiceHandle(h); }
    } flaky(m_manager, 3);
    EXPECT_TRUE(netui::WaitForService(flaky, u"WSKRA4400", m_queryMode));
    EXPECT_EQ(m_manager.managerOpens, 4);
    // Three failed attempts cost three pauses, 15000 ms in all; the fourth sees RUNNING on its
    // first query.
    EXPECT_GE(Elapsed(), 3u * 5000u);
}

}  // namespace
