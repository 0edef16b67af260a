// The service manager's systemd side without a system bus, the mapping of names and states, and
// the one place that picks systemd or the registered fallback.
#include "platform/sys/service_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "scripted_service_manager.h"

namespace {

// No bus answers at this address, whatever the machine runs.
class NoSystemBus : public ::testing::Test {
protected:
    // D-Bus clients take the system bus address from this variable, so it must be set before the
    // test opens a connection. The last argument replaces a value that is already there.
    void SetUp() override {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket", 1);
    }
    // Both settings are process-wide and would otherwise reach the tests that run later.
    void TearDown() override {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        plat::SetFallbackServiceManager({});
    }
};

// Letters, digits and the signs - _ . @ : pass with their case kept. A blank, a slash, a
// backslash, a star or a non-ASCII letter turns the whole name into an empty result instead of
// being replaced.
TEST(ServiceManagerNames, ServiceNamesBecomeUnitNamesOrNothing) {
    EXPECT_EQ(plat::ServiceUnitName(u"WSKRA4400"), "WSKRA4400.service");
    EXPECT_EQ(plat::ServiceUnitName(u"ws-a_b.c@x:y"), "ws-a_b.c@x:y.service");
    EXPECT_EQ(plat::ServiceUnitName(u""), "");
    for (const char16_t* bad : {u"WS KRA", u"WS/../x", u"WS\\x", u"WS*", u"WS\u00e9"})
        EXPECT_EQ(plat::ServiceUnitName(bad), "") << "bad name accepted";
    // The suffix ".service" takes 8 characters, so 247 + 8 = 255 just fits the limit for unit
    // names and 248 + 8 = 256 does not.
    EXPECT_EQ(plat::ServiceUnitName(std::u16string(247, u'a')), std::string(247, 'a') + ".service");
    EXPECT_EQ(plat::ServiceUnitName(std::u16string(248, u'a')), "");
}

// A reloading unit is still up and so counts as running, while a failed one counts as stopped,
// just like one that was never started.
TEST(ServiceManagerNames, ActiveStatesMapToServiceStates) {
    EXPECT_EQ(plat::ServiceStateFromActiveState("active"), plat::SERVICE_RUNNING);
    EXPECT_EQ(plat::ServiceStateFromActiveState("reloading"), plat::SERVICE_RUNNING);
    EXPECT_EQ(plat::ServiceStateFromActiveState("activating"), plat::SERVICE_START_PENDING);
    EXPECT_EQ(plat::ServiceStateFromActiveState("deactivating"), plat::SERVICE_STOP_PENDING);
    EXPECT_EQ(plat::ServiceStateFromActiveState("inactive"), plat::SERVICE_STOPPED);
    EXPECT_EQ(plat::ServiceStateFromActiveState("failed"), plat::SERVICE_STOPPED);
}

// The handles start at 99 so that a failed open has to clear the manager handle visibly. The 0 it
// leaves is then passed on, and each later call has to refuse what it gets.
TEST_F(NoSystemBus, SystemdAnswersServerUnavailableAndKnowsNothing) {
    plat::SystemdServiceManager systemd;
    plat::SC_HANDLE manager = 99;
    EXPECT_EQ(systemd.OpenSCManager(plat::SC_MANAGER_CONNECT, manager), plat::RPC_S_SERVER_UNAVAILABLE);
    EXPECT_EQ(manager, 0u);
    plat::SC_HANDLE service = 99;
    EXPECT_EQ(systemd.OpenService(manager, u"WSKRA4400", plat::SERVICE_QUERY_STATUS, service),
              plat::ERROR_INVALID_HANDLE);
    plat::SERVICE_STATUS status;
    EXPECT_EQ(systemd.QueryServiceStatus(service, status), plat::ERROR_INVALID_HANDLE);
    EXPECT_EQ(systemd.StartService(service), plat::ERROR_INVALID_HANDLE);
    EXPECT_FALSE(plat::SystemdKnowsService(u"WSKRA4400"));
}

// With no fallback registered the systemd manager is returned even though it does not know the
// service, so the caller still gets an object to ask. After registration the same name leads to
// the manager made by the factory.
TEST_F(NoSystemBus, TheRegisteredFallbackServesWhatSystemdDoesNotKnow) {
    EXPECT_NE(dynamic_cast<plat::SystemdServiceManager*>(plat::OpenServiceManagerFor(u"WSKRA4400").get()),
              nullptr);
    plat::SetFallbackServiceManager([] { return std::make_unique<startuptest::ScriptedServiceManager>(); });
    EXPECT_NE(
        dynamic_cast<startuptest::ScriptedServiceManager*>(plat::OpenServiceManagerFor(u"WSKRA4400").get()),
        nullptr);
}

}  // namespace
