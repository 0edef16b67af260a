// The Linux svcpilot program as a process: its messages when systemd cannot be reached, and against
// a real systemd where one answers on the system bus.
#include <gtest/gtest.h>

#include <cstdlib>

#include "child_process.h"

namespace {

using netui_test::RunChild;

// NETUI_PROGRAM_DIR must be set for the test process, since a std::string cannot be built from the
// null pointer that getenv() returns otherwise.
std::string Svcpilot() {
    return std::string(std::getenv("NETUI_PROGRAM_DIR")) + "/svcpilot";
}

// Points the child's system bus at a socket that does not exist, so the connection fails in the
// same way on machines with and without systemd.
const std::pair<std::string, std::string> kNoBus{"DBUS_SYSTEM_BUS_ADDRESS",
                                                 "unix:path=/nonexistent/system_bus_socket"};

TEST(SvcpilotLinuxTest, UnreachableManagerIsReportedForEveryCommandWithExitCodeZero) {
    for (const char* command : {"start", "STOP"}) {
        const auto run = RunChild({Svcpilot(), command, "netui-test"}, {kNoBus});
        EXPECT_EQ(run.output, "OpenSCManager failed (1722)\n") << command;
        EXPECT_EQ(run.exitCode, 0);
    }
    const auto restart = RunChild({Svcpilot(), "restart", "netui-test"}, {kNoBus});
    // Restart is a stop followed by a start. Each opens the manager for itself, and the start is
    // tried although the stop failed, hence the line twice.
    EXPECT_EQ(restart.output, "OpenSCManager failed (1722)\nOpenSCManager failed (1722)\n");
}

TEST(SvcpilotLinuxTest, WrongArgumentsPrintNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"start"}, {"start", "a", "b"}, {"restarted", "a"}, {"startstart", "a"}};
    // Taken by value, because the program's path is inserted in front; the message below subtracts
    // it again.
    for (auto args : cases) {
        args.insert(args.begin(), Svcpilot());
        const auto run = RunChild(args, {kNoBus});
        EXPECT_EQ(run.output, "") << args.size() - 1 << " arguments";
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(SvcpilotLinuxTest, MissingUnitOnARealSystemd) {
    const auto run = RunChild({Svcpilot(), "stop", "netui-no-such-unit-4711"});
    // Matches only the beginning, so any error code counts as "no manager here" and skips the
    // test.
    if (run.output.rfind("OpenSCManager failed", 0) == 0)
        GTEST_SKIP() << "no systemd on the system bus here";
    EXPECT_EQ(run.output, "OpenService failed (1060)\n");
}

}  // namespace
