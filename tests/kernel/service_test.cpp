// The service of the simulated world: its scenario-set states and the control commands over it.
#include "control_protocol.h"
#include "sim_fixture.h"

namespace radiocore::test {
namespace {

// Drives the simulated service through its start states, first as an object and then through text
// commands to a whole simulator. Both read the fixture's manual clock, so a start delay ends only
// when the test advances the time.
class ServiceTest : public SimFixture {};

TEST_F(ServiceTest, StatesFollowTheScenarioAndTheClock) {
    // The state is checked at three moments: after construction, right after Start with the clock
    // unmoved, and 500 ms later. The 400 ms delays therefore show as pending at the second check
    // and as running at the third.
    struct Case {
        const char* name;
        ServiceSpec behaviour;
        ServiceState atLoad;
        bool startOk;
        ServiceState afterStart;
        ServiceState after500;
    } cases[] = {
        {"running",
         {ServiceStartKind::Running, 0},
         ServiceState::Running,
         true,
         ServiceState::Running,
         ServiceState::Running},
        {"stopped",
         {ServiceStartKind::Stopped, 0},
         ServiceState::Stopped,
         true,
         ServiceState::Running,
         ServiceState::Running},
        {"slow start",
         {ServiceStartKind::Stopped, 400},
         ServiceState::Stopped,
         true,
         ServiceState::StartPending,
         ServiceState::Running},
        {"starting at load",
         {ServiceStartKind::Starting, 400},
         ServiceState::StartPending,
         true,
         ServiceState::StartPending,
         ServiceState::Running},
        {"never",
         {ServiceStartKind::NeverRuns, 0},
         ServiceState::Stopped,
         false,
         ServiceState::Stopped,
         ServiceState::Stopped},
    };
    for (const Case& c : cases) {
        // No simulator is needed here. The service is built directly, and the fixture's SetUp has
        // already installed the clock.
        SimulatedService service("WSKRA4400", c.behaviour);
        EXPECT_EQ(service.State(), c.atLoad) << c.name;
        std::string error;
        EXPECT_EQ(service.Start(&error), c.startOk) << c.name;
        // The error text must be filled exactly when Start fails.
        EXPECT_EQ(error.empty(), c.startOk) << c.name;
        EXPECT_EQ(service.State(), c.afterStart) << c.name;
        clock.Advance(500);
        EXPECT_EQ(service.State(), c.after500) << c.name;
        service.Stop();
        EXPECT_EQ(service.State(), ServiceState::Stopped) << c.name;
    }
}

TEST_F(ServiceTest, ControlCommands) {
    Scenario s = SmallWorld();
    // The service name in the replies is WS followed by this product name, so it must be set
    // before the world is built.
    s.productName = "KRA9";
    Start(s);
    EXPECT_EQ(ExecuteControlCommand(*sim, "service"), "OK WSKRA9 running");
    EXPECT_EQ(ExecuteControlCommand(*sim, "service set stopped 300"), "OK");
    EXPECT_EQ(ExecuteControlCommand(*sim, "service query"), "OK WSKRA9 stopped");
    // OK means that the start was accepted. The service stays pending until the 300 ms set above
    // have passed, and at exactly 300 it runs.
    EXPECT_EQ(ExecuteControlCommand(*sim, "service start"), "OK");
    EXPECT_EQ(ExecuteControlCommand(*sim, "service"), "OK WSKRA9 start-pending");
    clock.Advance(300);
    EXPECT_EQ(ExecuteControlCommand(*sim, "service"), "OK WSKRA9 running");
    EXPECT_EQ(ExecuteControlCommand(*sim, "service set never"), "OK");
    EXPECT_EQ(ExecuteControlCommand(*sim, "service start"), "ERR the service WSKRA9 cannot start");
    EXPECT_EQ(ExecuteControlCommand(*sim, "service set paused").rfind("ERR unknown service state", 0), 0u);
    // A negative delay is refused. Only the ERR prefix is checked, so the wording is free to
    // change.
    EXPECT_EQ(ExecuteControlCommand(*sim, "service set stopped -5").rfind("ERR", 0), 0u);
}

}  // namespace
}  // namespace radiocore::test
