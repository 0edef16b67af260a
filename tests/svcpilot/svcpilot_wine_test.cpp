// svcpilot.exe under Wine against Wine's Service Control Manager, with test services of our own.
// (Wine lists no dependents and starts no dependencies: those paths are covered by the scripted tests.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "child_process.h"
#include "wine_program.h"

namespace {

using netui_test::ChildResult;
using netui_test::RunChild;
using netui_test::WindowsProgram;
using netui_test::WineCommand;
using netui_test::WinePath;
using ::testing::MatchesRegex;

// The C runtime writes its text-mode "\n" as "\r\n".
std::string Lines(std::string text) {
    // For "a\nb" the newline is found at 1; the insertion moves it to 2, and the search goes on at
    // 3. Continuing at 2 would find the same newline again without end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    return text;
}

// The state numbers of the Windows service API, handed to the admin program as decimal text.
constexpr std::uint32_t kStopped = 1;
constexpr std::uint32_t kRunning = 4;

// Registers real services with Wine's manager and runs svcpilot.exe on them as a separate process.
// The names are kept in `created_`, so TearDown() removes the services even when an assertion
// ended the test early.
class SvcpilotWineTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& name : created_) Admin({"remove", name});
    }

    // Registers a test service in one of its modes: "slow", "failstart" or "exitnow".
    std::string CreateService(const std::string& mode, std::string name = {}) {
        if (name.empty()) {
            // Test name, process id and running number keep names apart between tests, between
            // test processes running at once, and within one test. The second service of
            // ServicesThatDoNotStart in process 4321 becomes
            // "svcpilot_ServicesThatDoNotStart_4321_1". Such a name has to stay within 79
            // characters, or svcpilot would cut it and look for another service.
            name = std::string("svcpilot_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                   std::to_string(getpid()) + "_" + std::to_string(created_.size());
        }
        // The service is registered with a command line and not just a path, which is how the mode
        // reaches the test service as an argument.
        const std::string binary =
            WinePath(WindowsProgram("test-bin/svcpilot_test_service.exe")) + " " + mode;
        EXPECT_EQ(Admin({"create", name, binary}), 0) << "creating " << name;
        created_.push_back(name);
        return name;
    }

    static int Admin(const std::vector<std::string>& args) {
        // 0 is success to the callers; a run that did not exit normally gives -1 and so counts as
        // a failure too.
        return RunChild(WineCommand(WindowsProgram("test-bin/svcpilot_service_admin.exe"), args)).exitCode;
    }
    static void WaitForState(const std::string& name, std::uint32_t state) {
        // ASSERT_EQ leaves only this helper. The calling test is marked as failed but goes on with
        // its next line.
        ASSERT_EQ(Admin({"wait", name, std::to_string(state), "15000"}), 0)
            << name << " never reached state " << state;
    }
    static ChildResult Svcpilot(const std::vector<std::string>& args) {
        ChildResult run = RunChild(WineCommand(WindowsProgram("bin/svcpilot.exe"), args));
        EXPECT_EQ(run.exitCode, 0) << "svcpilot always ends with 0";
        return run;
    }
    static std::string Output(const std::vector<std::string>& args) { return Svcpilot(args).output; }

private:
    std::vector<std::string> created_;
};

TEST_F(SvcpilotWineTest, StartAndStopAndTheirRepeats) {
    const std::string name = CreateService("slow");
    // The four runs build on each other: each finds the service in the state the run before it
    // left behind.
    EXPECT_EQ(Output({"start", name}), Lines("Service start pending...\nService started successfully.\n"));
    EXPECT_EQ(Output({"start", name}), Lines("Cannot start the service because it is already running\n"));
    EXPECT_EQ(Output({"stop", name}), Lines("Service stopped successfully\n"));
    EXPECT_EQ(Output({"stop", name}), Lines("Service is already stopped.\n"));
}

TEST_F(SvcpilotWineTest, RestartFromStoppedAndFromRunning) {
    const std::string name = CreateService("slow");
    EXPECT_EQ(
        Output({"ReStArT", name}),
        Lines("Service is already stopped.\nService start pending...\nService started successfully.\n"));
    // Needs the service running, as the restart above left it.
    EXPECT_EQ(
        Output({"restart", name}),
        Lines("Service stopped successfully\nService start pending...\nService started successfully.\n"));
}

TEST_F(SvcpilotWineTest, StartWhileAnotherStartOrStopIsPending) {
    const std::string name = CreateService("slow");
    ASSERT_EQ(Admin({"start", name}), 0);
    // The refusal reads the same for a pending start and for a running service, so it does not
    // matter how far the start has got by now.
    EXPECT_EQ(Output({"start", name}), Lines("Cannot start the service because it is already running\n"));
    // The stop request that follows needs a service that has finished starting.
    WaitForState(name, kRunning);

    // A stop in progress is waited for, and then the service is started again.
    ASSERT_EQ(Admin({"stop", name}), 0);
    EXPECT_EQ(Output({"Start", name}), Lines("Service start pending...\nService started successfully.\n"));
}

TEST_F(SvcpilotWineTest, StopWhileAStopIsPendingWaitsForIt) {
    const std::string name = CreateService("slow");
    ASSERT_EQ(Output({"start", name}), Lines("Service start pending...\nService started successfully.\n"));
    ASSERT_EQ(Admin({"stop", name}), 0);
    // The number of pending lines depends on timing, so one or more are accepted. The full stop at
    // the end belongs to the message for a stop that was already in progress.
    EXPECT_THAT(Output({"STOP", name}),
                MatchesRegex("(Service stop pending\\.\\.\\.\r\n)+Service stopped successfully\\.\r\n"));
}

TEST_F(SvcpilotWineTest, ServicesThatDoNotStart) {
    // Here the start request is accepted and the failure is seen later, as a stopped state with an
    // exit code. In the "exitnow" case below the request itself fails, so no pending line is
    // printed.
    EXPECT_EQ(Output({"start", CreateService("failstart")}),
              Lines("Service start pending...\nService not started. \n  Current State: 1\n  Exit Code: 1066\n"
                    "  Check Point: 0\n  Wait Hint: 0\n"));
    EXPECT_EQ(Output({"start", CreateService("exitnow")}), Lines("StartService failed (1053)\n"));
}

TEST_F(SvcpilotWineTest, MissingServiceIsReportedWithItsCode) {
    EXPECT_EQ(Output({"start", "svcpilot_no_such_service"}), Lines("OpenService failed (1060)\n"));
    EXPECT_EQ(Output({"stop", "svcpilot_no_such_service"}), Lines("OpenService failed (1060)\n"));
}

TEST_F(SvcpilotWineTest, OtherCommandLinesDoNothing) {
    const std::string name = CreateService("slow");
    const std::vector<std::vector<std::string>> cases = {
        {}, {"start"}, {"start", name, "extra"}, {"startstart", name}, {"restarted", name}};
    for (const auto& args : cases) EXPECT_EQ(Output(args), "") << args.size() << " arguments";
    // Empty output alone would not show that the service was left alone; its state does.
    WaitForState(name, kStopped);
}

TEST_F(SvcpilotWineTest, ServiceNameIsCutToSeventyNineCharacters) {
    std::string name79 = "svcpilot_long_" + std::to_string(getpid()) + "_";
    // Pads the name to exactly 79 characters. With "TAIL" the argument has 83, and the cut has to
    // give back the registered name.
    name79.resize(79, 'x');
    CreateService("slow", name79);
    EXPECT_EQ(Output({"start", name79 + "TAIL"}),
              Lines("Service start pending...\nService started successfully.\n"));
    WaitForState(name79, kRunning);
}

TEST_F(SvcpilotWineTest, EachProgressLineReachesThePipeWhenItIsPrinted) {
    const ChildResult run = Svcpilot({"start", CreateService("slow")});
    // Has to be an ASSERT: with empty output there might be no chunk, and back() below needs one.
    ASSERT_EQ(run.output, Lines("Service start pending...\nService started successfully.\n"));
    // The service takes about two seconds to start and svcpilot polls once a second, so the first
    // line arrived well before the last one.
    std::string early;
    const long long last = run.chunks.back().millisecondsAfterStart;
    for (const auto& chunk : run.chunks) {
        // Counts a chunk as early when it came more than 500 ms before the last one: with the last
        // at 2300 ms, anything before 1800. If the output were held back until the program ended,
        // it would arrive together and `early` would stay empty.
        if (chunk.millisecondsAfterStart + 500 < last)
            early += chunk.text;
    }
    EXPECT_EQ(early, Lines("Service start pending...\n"));
}

}  // namespace
