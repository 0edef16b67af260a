// The start and stop commands against scripted services: messages, waits, limits and dependents.
#include "svcpilot/service_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "scripted_service_manager.h"

namespace svcpilot::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs one command at a time against the scripted manager. Start() and Stop() return the console
// text and check after every command that no handle stayed open.
class ServiceCommandsTest : public ::testing::Test {
protected:
    // The start tick is a parameter so that a derived fixture can begin close to the point where
    // the counter wraps.
    explicit ServiceCommandsTest(std::uint32_t startTick = 100000) : scm(startTick) {}

    // Creates the service on first mention, so naming it is enough to make it exist. A service
    // that is going to be queried still needs its `polls` filled.
    ScriptedService& Service(const std::wstring& name = L"Svc") { return scm.services[name]; }
    std::string Start(const std::wstring& name = L"Svc") {
        commands.StartNamedService(name);
        EXPECT_EQ(scm.OpenHandleCount(), 0u) << "every handle is closed when the command ends";
        // The text of all commands since the last clear, not just of this one; a test that runs a
        // second command clears it in between.
        return console.text;
    }
    std::string Stop(const std::wstring& name = L"Svc") {
        commands.StopNamedService(name);
        EXPECT_EQ(scm.OpenHandleCount(), 0u) << "every handle is closed when the command ends";
        return console.text;
    }

    ScriptedServiceManager scm;
    CapturedConsole console;
    // Declared last because it is built from `scm` and `console`, and members are initialized in
    // the order of declaration. `scm` is passed twice, as service manager and as clock.
    ServiceCommands commands{scm, scm, console};
};

TEST(WaitStepTest, IsATenthOfTheHintWithinOneToTenSeconds) {
    // 25000 / 10 = 2500 is used as it is. 9999 / 10 = 999 is raised to 1000, and the largest hint
    // is lowered to 10000. 10009 and 100009 show that the division drops the remainder.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 1000},       {9999, 1000},    {10009, 1000},      {25000, 2500},
        {100000, 10000}, {100009, 10000}, {0xFFFFFFFF, 10000}};
    for (const auto& [hint, step] : cases)
        EXPECT_EQ(ServiceCommands::WaitStep(hint), step) << "hint " << hint;
}

TEST_F(ServiceCommandsTest, StartWaitsWhileCheckPointsRiseAndReportsRunning) {
    Service().polls = {State(kServiceStopped)};
    // The first two hints give 30000 / 10 = 3000 ms of sleep. The hint of 0 in the third answer is
    // raised to the minimum of 1000.
    Service().pollsAfterStart = {State(kServiceStartPending, 1, 30000), State(kServiceStartPending, 2, 30000),
                                 State(kServiceStartPending, 3, 0), State(kServiceRunning)};
    EXPECT_EQ(Start(), "Service start pending...\nService started successfully.\n");
    EXPECT_THAT(scm.Calls("Open"), ElementsAre("OpenManager 0xF003F", "Open Svc 0xF01FF"));
    EXPECT_THAT(scm.Calls("Sleep"), ElementsAre("Sleep 3000", "Sleep 3000", "Sleep 1000"));
    // Closed in the reverse order of opening.
    EXPECT_THAT(scm.Calls("Close"), ElementsAre("Close Svc", "Close manager"));
}

TEST_F(ServiceCommandsTest, StartRefusesEveryStateButStoppedAndStopPending) {
    for (std::uint32_t state : {kServiceStartPending, kServiceRunning, kServiceContinuePending,
                                kServicePausePending, kServicePaused}) {
        scm.services.clear();
        // The log has to be emptied as well, since the check for "Start" reads all of it and not
        // just this round's entries.
        scm.log.clear();
        console.text.clear();
        Service().polls = {State(state)};
        EXPECT_EQ(Start(), "Cannot start the service because it is already running\n") << "state " << state;
        EXPECT_THAT(scm.Calls("Start"), IsEmpty());
    }
}

TEST_F(ServiceCommandsTest, StartWaitsForAStopInProgressThenStarts) {
    // A tenth of 4000 is 400, raised to the 1000 ms minimum, once for each of the two pending
    // answers.
    Service().polls = {State(kServiceStopPending, 1, 4000), State(kServiceStopPending, 2, 4000),
                       State(kServiceStopped)};
    Service().pollsAfterStart = {State(kServiceRunning)};
    EXPECT_EQ(Start(), "Service start pending...\nService started successfully.\n");
    EXPECT_THAT(scm.Calls("Sleep"), ElementsAre("Sleep 1000", "Sleep 1000"));
    // The request goes out once, after the stop has finished; during the wait nothing is sent.
    EXPECT_THAT(scm.Calls("Start"), ElementsAre("Start Svc"));
}

TEST_F(ServiceCommandsTest, StartGivesUpOnAStopThatMakesNoProgressBeyondItsWaitHint) {
    // 3000 ms of no progress is still within the hint; the limit is exceeded only after it.
    Service().polls = {State(kServiceStopPending, 7, 3000)};
    EXPECT_EQ(Start(), "Timeout waiting for service to stop\n");
    // The step for a hint of 3000 is 1000 ms. After three sleeps 3000 ms have passed, which is not
    // more than the hint; the fourth makes 4000 and ends the wait.
    EXPECT_EQ(scm.Calls("Sleep").size(), 4u);
    EXPECT_THAT(scm.Calls("Start"), IsEmpty());
}

TEST_F(ServiceCommandsTest, StartReportsTheLastStatusWhenTheServiceDoesNotRun) {
    struct Case {
        const char* what;
        std::deque<Poll> afterStart;
        std::string expected;
    };
    // In the second case the hint of 1500 gives steps of 1000 ms, and the check point is still 4
    // after 2000 ms, so the wait ends with the service pending. In the third, the failing query
    // leaves the status untouched, so check point 2 and hint 2500 from the query before it are
    // printed. In the last, 0x80070005 is 2147942405 unsigned, and minus 2^32 that is -2147024891.
    const Case cases[] = {
        {"ends stopped with an exit code",
         {State(kServiceStartPending, 1, 2000), State(kServiceStopped, 0, 0, 1066)},
         "Service start pending...\nService not started. \n  Current State: 1\n  Exit Code: 1066\n"
         "  Check Point: 0\n  Wait Hint: 0\n"},
        {"check point stalls beyond the hint",
         {State(kServiceStartPending, 4, 1500)},
         "Service start pending...\nService not started. \n  Current State: 2\n  Exit Code: 0\n"
         "  Check Point: 4\n  Wait Hint: 1500\n"},
        {"query fails while pending, keeps the last status read",
         {State(kServiceStartPending, 1, 2000), State(kServiceStartPending, 2, 2500), QueryFails(6)},
         "Service start pending...\nQueryServiceStatusEx failed (6)\nService not started. \n"
         "  Current State: 2\n  Exit Code: 0\n  Check Point: 2\n  Wait Hint: 2500\n"},
        {"negative codes print as signed",
         {State(kServiceStopped, 0, 0, 0x80070005)},
         "Service start pending...\nService not started. \n  Current State: 1\n  Exit Code: -2147024891\n"
         "  Check Point: 0\n  Wait Hint: 0\n"},
    };
    for (const Case& c : cases) {
        // The virtual clock is not reset between the cases. That does no harm, because the limits
        // are measured as differences and not as absolute ticks.
        scm.services.clear();
        console.text.clear();
        Service().polls = {State(kServiceStopped)};
        Service().pollsAfterStart = c.afterStart;
        EXPECT_EQ(Start(), c.expected) << c.what;
    }
}

TEST_F(ServiceCommandsTest, FailuresPrintTheirCodeAndEndTheCommand) {
    struct Case {
        const char* what;
        std::uint32_t managerError;
        std::uint32_t openError;
        std::deque<Poll> polls;
        std::uint32_t startError;
        std::string expected;
        std::vector<std::string> closes;  // only what was opened is closed, the service first
    };
    const std::vector<std::string> both = {"Close Svc", "Close manager"};
    // The cases follow the order of the steps in the command: manager, service, first query, wait
    // for a pending stop, start request. Each one fails a step later or in another way, and the
    // message must be the only output.
    const Case cases[] = {
        {"no rights on the manager", 5, 0, {State(kServiceStopped)}, 0, "OpenSCManager failed (5)\n", {}},
        {"no such service",
         0,
         1060,
         {State(kServiceStopped)},
         0,
         "OpenService failed (1060)\n",
         {"Close manager"}},
        {"no rights on the service",
         0,
         5,
         {State(kServiceStopped)},
         0,
         "OpenService failed (5)\n",
         {"Close manager"}},
        {"first query fails", 0, 0, {QueryFails(5)}, 0, "QueryServiceStatusEx failed (5)\n", both},
        {"query fails while the stop is pending",
         0,
         0,
         {State(kServiceStopPending, 0, 0), QueryFails(6)},
         0,
         "QueryServiceStatusEx failed (6)\n",
         both},
        {"start refused", 0, 0, {State(kServiceStopped)}, 1058, "StartService failed (1058)\n", both},
    };
    for (const Case& c : cases) {
        scm.services.clear();
        scm.log.clear();
        console.text.clear();
        // managerError belongs to the manager and not to a service, so services.clear() does not
        // reset it; it is set anew in every round.
        scm.managerError = c.managerError;
        Service().openError = c.openError;
        Service().polls = c.polls;
        Service().startError = c.startError;
        EXPECT_EQ(Start(), c.expected) << c.what;
        // Compares the complete list, so a handle closed twice or in the wrong order fails here
        // even though OpenHandleCount() is back at zero.
        EXPECT_EQ(scm.Calls("Close"), c.closes) << c.what;
    }
}

TEST_F(ServiceCommandsTest, StopOfAStoppedServiceSaysSo) {
    Service().polls = {State(kServiceStopped)};
    EXPECT_EQ(Stop(), "Service is already stopped.\n");
    // Stop asks for the narrower mask 0x2C where start asks for 0xF01FF.
    EXPECT_THAT(scm.Calls("Open"), ElementsAre("OpenManager 0xF003F", "Open Svc 0x2C"));
    EXPECT_THAT(scm.Calls("Stop"), IsEmpty());
}

TEST_F(ServiceCommandsTest, StopSleepsTheFullWaitHintAfterItsRequest) {
    Service().polls = {State(kServiceRunning)};
    // The first sleep takes its hint from the answer to the stop request, the second from the poll
    // after it. Both are slept in full: 25000 ms here, where the start command's step would be
    // 2500.
    Service().stopAnswer = State(kServiceStopPending, 1, 25000).status;
    Service().pollsAfterStop = {State(kServiceStopPending, 2, 700), State(kServiceStopped)};
    EXPECT_EQ(Stop(), "Service stopped successfully\n");
    EXPECT_THAT(scm.Calls("Sleep"), ElementsAre("Sleep 25000", "Sleep 700"));
    EXPECT_THAT(scm.Calls("Close"), ElementsAre("Close Svc", "Close manager"));
}

TEST_F(ServiceCommandsTest, StopWaitsForAStopAlreadyInProgressWithoutSendingAnother) {
    Service().polls = {State(kServiceStopPending, 1, 0), State(kServiceStopPending, 2, 0),
                       State(kServiceStopped)};
    // This message ends in a full stop, while the one after a stop that the command requested
    // itself has none. The difference shows which path was taken.
    EXPECT_EQ(Stop(), "Service stop pending...\nService stop pending...\nService stopped successfully.\n");
    EXPECT_THAT(scm.Calls("Stop"), IsEmpty());
    // The wait for a stop already in progress uses the bounded step, so a hint of 0 becomes 1000
    // ms and not 0.
    EXPECT_THAT(scm.Calls("Sleep"), ElementsAre("Sleep 1000", "Sleep 1000"));
}

TEST_F(ServiceCommandsTest, StopInProgressTimesOutAfterThirtySecondsOfTheCommand) {
    Service().polls = {State(kServiceStopPending, 1, 0)};
    std::string expected;
    // One line is printed before each sleep of 1000 ms, at 0, 1000, ... 30000 ms, which makes 31.
    // After the 31st sleep 31000 ms have passed and the wait ends.
    for (int i = 0; i < 31; ++i)
        expected += "Service stop pending...\n";  // 30000 ms is not yet beyond the limit
    EXPECT_EQ(Stop(), expected + "Service stop timed out.\n");
}

TEST_F(ServiceCommandsTest, StopInProgressThatTurnsBackToRunningIsStoppedByRequest) {
    Service().polls = {State(kServiceStopPending, 1, 0), State(kServiceRunning)};
    // The request is answered with "stopped" at once, so no further query is needed. One would
    // read "running", because `polls` is not replaced.
    Service().stopAnswer = State(kServiceStopped).status;
    EXPECT_EQ(Stop(), "Service stop pending...\nService stopped successfully\n");
    EXPECT_THAT(scm.Calls("Stop"), ElementsAre("Stop Svc"));
}

TEST_F(ServiceCommandsTest, StopWithAZeroWaitHintPollsWithoutPauseUntilTheLimit) {
    // "Sleep 0" does not move the virtual clock. Without a cost for each query no time would pass,
    // the limit would never be reached and the test would not end.
    scm.queryCostMs = 10;
    Service().polls = {State(kServiceRunning)};
    Service().stopAnswer = State(kServiceStopPending, 1, 0).status;
    EXPECT_EQ(Stop(), "Wait timed out\n");
    // Equal counts mean that every sleep was one of 0 ms.
    EXPECT_EQ(scm.Calls("Sleep").size(), scm.Calls("Sleep 0").size());
    EXPECT_GT(scm.Elapsed(), ServiceCommands::kStopLimitMs);
    // Leaves room for two queries of 10 ms beyond the limit.
    EXPECT_LE(scm.Elapsed(), ServiceCommands::kStopLimitMs + 20);
}

TEST_F(ServiceCommandsTest, StopFailuresPrintTheirCode) {
    Service().polls = {State(kServiceRunning)};
    Service().stopError = 1051;
    EXPECT_EQ(Stop(), "ControlService failed (1051)\n");

    // The refused stop above left the service running, so the same script serves again. Only the
    // printed text has to go.
    console.text.clear();
    Service().stopError = 0;
    // A pending answer is needed to get as far as the query that fails; "stopped" would end the
    // command before it.
    Service().stopAnswer = State(kServiceStopPending, 1, 10).status;
    Service().pollsAfterStop = {QueryFails(6)};
    EXPECT_EQ(Stop(), "QueryServiceStatusEx failed (6)\n");
}

TEST_F(ServiceCommandsTest, StopStopsActiveDependentsFirstInTheListedOrder) {
    Service().polls = {State(kServiceRunning)};
    // Listed against the alphabet, so that the sorted order of the map behind `services` cannot
    // pass for the listed order.
    Service().dependents = {L"DepB", L"DepA"};
    Service().stopAnswer = State(kServiceStopped).status;
    Service(L"DepB").stopAnswer = State(kServiceStopPending, 1, 400).status;
    Service(L"DepB").polls = {State(kServiceStopped)};
    // DepA has no polls at all: its stop request already answers "stopped", so it is not queried.
    // DepB answers "pending" and is queried after its 400 ms.
    Service(L"DepA").stopAnswer = State(kServiceStopped).status;
    EXPECT_EQ(Stop(), "Service stopped successfully\n");
    EXPECT_THAT(scm.Calls("Open"),
                ElementsAre("OpenManager 0xF003F", "Open Svc 0x2C", "Open DepB 0x24", "Open DepA 0x24"));
    EXPECT_THAT(scm.Calls("Stop"), ElementsAre("Stop DepB", "Stop DepA", "Stop Svc"));
    EXPECT_THAT(scm.Calls("Sleep"), ElementsAre("Sleep 400"));
}

TEST_F(ServiceCommandsTest, FirstFailingDependentEndsTheDependentStepSilently) {
    struct Case {
        const char* what;
        std::uint32_t enumError;
        std::uint32_t openError;
        std::uint32_t stopError;
        std::deque<Poll> polls;
    };
    // In the first three cases Dep1 fails before its first query, so its poll is only a filler. In
    // the last one it stays pending in steps of 1000 ms until the limit for dependents has passed.
    const Case cases[] = {
        {"enumeration fails", 5, 0, 0, {State(kServiceStopped)}},
        {"dependent cannot be opened", 0, 5, 0, {State(kServiceStopped)}},
        {"dependent refuses the stop", 0, 0, 1052, {State(kServiceStopped)}},
        {"dependent query fails", 0, 0, 0, {QueryFails(6)}},
        {"dependent never stops", 0, 0, 0, {State(kServiceStopPending, 1, 1000)}},
    };
    for (const Case& c : cases) {
        scm.services.clear();
        scm.log.clear();
        console.text.clear();
        Service().polls = {State(kServiceRunning)};
        Service().enumError = c.enumError;
        Service().dependents = {L"Dep1", L"Dep2"};
        Service().stopError = 1051;  // the service's own stop then fails on the running dependent
        Service(L"Dep1").openError = c.openError;
        Service(L"Dep1").stopError = c.stopError;
        Service(L"Dep1").stopAnswer = State(kServiceStopPending, 1, 1000).status;
        Service(L"Dep1").polls = c.polls;
        EXPECT_EQ(Stop(), "ControlService failed (1051)\n") << c.what;
        // Dep1 failed, so the next dependent is not even opened.
        EXPECT_THAT(scm.Calls("Open Dep2"), IsEmpty()) << c.what;
        // The service itself is still asked to stop, exactly once, whatever became of its
        // dependents.
        EXPECT_THAT(scm.Calls("Stop Svc"), ElementsAre("Stop Svc")) << c.what;
    }
}

TEST_F(ServiceCommandsTest, DependentStepHasItsOwnThirtySecondLimit) {
    Service().polls = {State(kServiceRunning)};
    Service().dependents = {L"Dep"};
    Service().stopAnswer = State(kServiceStopPending, 1, 5000).status;
    Service().pollsAfterStop = {State(kServiceStopped)};
    Service(L"Dep").stopAnswer = State(kServiceStopPending, 1, 7000).status;
    Service(L"Dep").polls = {State(kServiceStopPending, 1, 7000)};
    // The dependent gives up after 35000 ms; the service stops on its first poll, before its limit is looked
    // at.
    EXPECT_EQ(Stop(), "Service stopped successfully\n");
    // Four sleeps of 7000 make 28000 ms, still within 30000, so a fifth follows and brings 35000.
    // The last entry is the hint from the service's own stop answer.
    EXPECT_THAT(scm.Calls("Sleep"), ElementsAre("Sleep 7000", "Sleep 7000", "Sleep 7000", "Sleep 7000",
                                                "Sleep 7000", "Sleep 5000"));
}

// Starts the clock 1500 ms before the largest 32-bit tick. The first sleep of 1000 ms stays below
// it, the second wraps the counter to 499.
class WrappingTickTest : public ServiceCommandsTest {
protected:
    WrappingTickTest() : ServiceCommandsTest(0xFFFFFFFFu - 1500) {}
};

TEST_F(WrappingTickTest, LimitsSurviveTheTickCounterWrapping) {
    Service().polls = {State(kServiceStopPending, 1, 2500)};
    EXPECT_EQ(Start(), "Timeout waiting for service to stop\n");
    // A tenth of 2500 is raised to 1000 ms, so 1000 and 2000 ms are within the hint and 3000 is
    // beyond it. The wrap falls into the second sleep. Comparing absolute ticks instead of their
    // unsigned difference would give another count.
    EXPECT_EQ(scm.Calls("Sleep").size(), 3u);

    console.text.clear();
    Service().polls = {State(kServiceStopPending, 1, 0)};
    const std::string out = Stop();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 32) << out;  // 31 pending lines and the time-out
}

}  // namespace
}  // namespace svcpilot::testing
