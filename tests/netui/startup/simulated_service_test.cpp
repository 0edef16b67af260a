// The simulator's service through its control socket, as start-up's service check sees it: the
// library is loaded the way the program loads it, with a scenario whose service is stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "netui/app/kernel_binding.h"
#include "netui/app/service_check.h"
#include "netui/app/simulated_service_client.h"
#include "platform/sys/clock.h"
#include "platform/sys/utf16.h"

namespace {

// Loads the simulator library once for the whole suite and talks to its service through a client
// on the control socket. Scenario and socket lie in a temporary folder, and the environment
// variables naming them must be set before the binding is created. The simulator's state carries
// over from test to test: the service begins stopped, the handle-rights test relies on that, and
// the full-mode test then starts it, so those two have to keep their order. The clock and the
// client are made anew for each test.
class SimulatedService : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's folder
        // and socket.
        s_folder =
            std::filesystem::temp_directory_path() / ("netui-simservice-" + std::to_string(::getpid()));
        std::filesystem::create_directories(s_folder);
        std::ofstream(s_folder / "scenario.json")
            << R"({ "product_name": "KRA4400", "adapter": { "present": true }, "service": { "state": "stopped" } })";
        setenv("NETUI_SCENARIO", (s_folder / "scenario.json").c_str(), 1);
        setenv("NETUI_RADIOCORE_SOCKET", (s_folder / "radiocore.sock").c_str(), 1);
        // The library starts its simulator and control socket on the first factory call.
        const char* programDir = std::getenv("NETUI_PROGRAM_DIR");  // set by ctest
        ASSERT_NE(programDir, nullptr);
        s_binding = new CKernelBinding(plat::Utf8ToUtf16(programDir));
        ASSERT_NE(s_binding->Kernel(), nullptr);
    }
    // The binding is deleted before the folder, because the control socket and the scenario lie in
    // there.
    static void TearDownTestSuite() {
        delete s_binding;
        std::filesystem::remove_all(s_folder);
    }
    void SetUp() override { plat::SetClock(&m_clock); }
    void TearDown() override { plat::SetClock(nullptr); }

    static inline std::filesystem::path s_folder;
    static inline CKernelBinding* s_binding = nullptr;
    // At this speed the 60-second wait of full mode takes about 0.6 ms.
    plat::ScaledClock m_clock{1e5};
    // The fixture object is built after SetUpTestSuite, so the path already comes from the
    // variable set there.
    netui::CSimulatedServiceManager m_manager{netui::SimulatorControlSocketPath()};
};

TEST_F(SimulatedService, SocketPathFollowsTheSetting) {
    EXPECT_EQ(netui::SimulatorControlSocketPath(), (s_folder / "radiocore.sock").string());
}

TEST_F(SimulatedService, OpensOnlyTheSimulatedServiceAndKeepsHandleRights) {
    plat::SC_HANDLE scm = 0;
    ASSERT_EQ(m_manager.OpenSCManager(plat::SC_MANAGER_CONNECT, scm), plat::ERROR_SUCCESS);
    plat::SC_HANDLE service = 0;
    EXPECT_EQ(m_manager.OpenService(scm, u"WSOTHER", plat::SERVICE_QUERY_STATUS, service),
              plat::ERROR_SERVICE_DOES_NOT_EXIST);
    // The lower-case spelling is accepted, so this client compares service names without regard to
    // case.
    ASSERT_EQ(m_manager.OpenService(scm, u"wskra4400", plat::SERVICE_QUERY_STATUS, service),
              plat::ERROR_SUCCESS);
    plat::SERVICE_STATUS status;
    ASSERT_EQ(m_manager.QueryServiceStatus(service, status), plat::ERROR_SUCCESS);
    EXPECT_EQ(status.dwCurrentState, plat::SERVICE_STOPPED);
    EXPECT_EQ(m_manager.StartService(service), plat::ERROR_ACCESS_DENIED);  // a query-only handle
    m_manager.CloseServiceHandle(service);
    m_manager.CloseServiceHandle(scm);
    // The number in the variable is unchanged, but closing has ended its validity, so the query
    // must be refused.
    EXPECT_EQ(m_manager.QueryServiceStatus(service, status), plat::ERROR_INVALID_HANDLE);
}

TEST_F(SimulatedService, FullModeCheckStartsTheStoppedService) {
    const netui::ServiceCheckMode full = netui::ChooseServiceCheckMode(7, true);
    EXPECT_TRUE(netui::CheckServiceOnce(m_manager, u"WSKRA4400", full));
    // The state is read again through newly opened handles, so RUNNING is confirmed by the
    // simulator itself and not just by the check's result.
    plat::SC_HANDLE scm = 0;
    plat::SC_HANDLE service = 0;
    ASSERT_EQ(m_manager.OpenSCManager(plat::SC_MANAGER_ALL_ACCESS, scm), plat::ERROR_SUCCESS);
    ASSERT_EQ(m_manager.OpenService(scm, u"WSKRA4400", plat::SERVICE_ALL_ACCESS, service),
              plat::ERROR_SUCCESS);
    plat::SERVICE_STATUS status;
    ASSERT_EQ(m_manager.QueryServiceStatus(service, status), plat::ERROR_SUCCESS);
    EXPECT_EQ(status.dwCurrentState, plat::SERVICE_RUNNING);
    // This handle has the right to start, so the answer concerns the service's state and not the
    // missing access seen with a query-only handle.
    EXPECT_EQ(m_manager.StartService(service), plat::ERROR_SERVICE_ALREADY_RUNNING);
}

// The handle starts at 7 to show that a failed open sets it to 0.
TEST(SimulatedServiceAbsent, NoSimulatorMeansNoServiceManager) {
    netui::CSimulatedServiceManager nobody("/nonexistent/radiocore.sock");
    plat::SC_HANDLE scm = 7;
    EXPECT_EQ(nobody.OpenSCManager(plat::SC_MANAGER_CONNECT, scm), plat::RPC_S_SERVER_UNAVAILABLE);
    EXPECT_EQ(scm, 0u);
}

}  // namespace
