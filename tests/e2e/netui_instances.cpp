/*
 * Runs netui as child processes and watches them from outside. SetUp builds a private folder tree,
 * and Start points each child at it through environment variables. The tests then observe a child
 * by its exit code, its log file, the registry store it shares with the test, and the socket of
 * its window, polling with Eventually where something takes time. TearDown ends what still runs
 * before it resets the paths and removes the folder.
 */
#include "netui_instances.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sys/registry.h"
#include "platform/ui/window_socket.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

constexpr int kTimeScale = 50;
// Real time in the test process, not scaled like the children's clock: a condition that fails to
// come true costs 15 seconds before it is reported.
constexpr auto kPatience = std::chrono::seconds(15);
constexpr char16_t kAppKey[] = u"Software\\VELMORA\\KRA4400";

std::string ProgramDir() {
    const char* dir = std::getenv("NETUI_PROGRAM_DIR");
    return dir ? dir : "";
}

template <class Predicate>
bool Eventually(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return done();
}

}  // namespace

void NetuiInstances::SetUp() {
    ASSERT_FALSE(ProgramDir().empty()) << "NETUI_PROGRAM_DIR is set by ctest";
    // Short: socket paths below it must stay within the 108 bytes a Unix socket address holds.
    static int s_tests = 0;
    // The process id separates test programs running in parallel, the counter the tests within
    // one: the second test of process 4321 gets "nui-4321-2".
    m_root =
        (fs::temp_directory_path() / ("nui-" + std::to_string(::getpid()) + "-" + std::to_string(++s_tests)))
            .string();
    // Process ids are reused, and a failed test keeps its folder, so an old one may already have
    // this name.
    fs::remove_all(m_root);
    for (const char* sub : {"xdg", "runtime", "home"}) fs::create_directories(fs::path(m_root) / sub);
    fs::permissions(fs::path(m_root) / "xdg", fs::perms::owner_all, fs::perm_options::replace);
    m_scenario = ProgramDir() + "/scenario/default.json";

    plat::SetWindowSocketFolder(m_root + "/xdg/plat-windows");
    // Start passes the same path to the children, so AppValue reads the store they write to.
    plat::SetRegistryStorePath(m_root + "/registry.db");
    // The first run is behind this installation: no insert-adapter dialog waits for a person.
    ASSERT_EQ(plat::RegSetString(plat::HKEY_LOCAL_MACHINE, kAppKey, u"FirstRun", u"255"),
              plat::ERROR_SUCCESS);
}

void NetuiInstances::TearDown() {
    for (auto& instance : m_instances) {
        // A wait of 0 only asks: a time-out means the process still runs. Instances that failed to
        // start are skipped.
        if (instance->process.IsValid() && instance->process.Wait(0) == plat::WAIT_TIMEOUT) {
            ADD_FAILURE() << "an instance still ran at the end; its log:\n" << ReadLog(*instance);
            instance->process.Kill();
            // The process must be gone before the folder it works in is removed.
            instance->process.Wait(plat::INFINITE);
        }
    }
    m_instances.clear();
    plat::SetWindowSocketFolder("");
    plat::SetRegistryStorePath("");
    // A failed test keeps its logs and registry store for inspection; a leftover instance reported
    // above counts as a failure too.
    if (!HasFailure())
        fs::remove_all(m_root);
}

void NetuiInstances::UseAbsentAdapter() {
    std::ifstream in(ProgramDir() + "/scenario/default.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scenario = text.str();
    // A plain text search: the spelling must match down to the single space, and the first match
    // alone is changed.
    const std::size_t present = scenario.find("\"present\": true");
    ASSERT_NE(present, std::string::npos);
    scenario.replace(present, std::string("\"present\": true").size(), "\"present\": false");
    // Start copies this path into the child's environment, so the switch affects only instances
    // started afterwards.
    m_scenario = m_root + "/absent.json";
    std::ofstream(m_scenario) << scenario;
}

Instance* NetuiInstances::Start(const std::vector<std::string>& args) {
    auto instance = std::make_unique<Instance>();
    instance->logPath = m_root + "/netui-" + std::to_string(m_instances.size() + 1) + ".log";
    const int fd = ::open(instance->logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    // env reads the leading NAME=value words as variables and takes the first word without "=" as
    // the program, so the assignments must precede the path and the arguments follow it.
    std::vector<std::string> command = {
        "QT_QPA_PLATFORM=offscreen",
        "NETUI_TIME_SCALE=" + std::to_string(kTimeScale),
        "NETUI_REGISTRY_STORE=" + m_root + "/registry.db",
        "NETUI_RUNTIME_ROOT=" + m_root + "/runtime",
        "XDG_RUNTIME_DIR=" + m_root + "/xdg",
        "HOME=" + m_root + "/home",
        "NETUI_SCENARIO=" + m_scenario,
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket",
        ProgramDir() + "/netui",
    };
    command.insert(command.end(), args.begin(), args.end());
    plat::StartOptions options;
    options.stdoutFd = fd;
    options.stderrFd = fd;
    plat::StartResult started = plat::StartProcess("/usr/bin/env", command, options);
    ::close(fd);
    EXPECT_TRUE(started.process.IsValid()) << started.error;
    instance->process = std::move(started.process);
    m_instances.push_back(std::move(instance));
    // The vector owns the instances through pointers, so this address stays valid while more are
    // started, until TearDown clears them.
    return m_instances.back().get();
}

Instance* NetuiInstances::StartFirst(const std::vector<std::string>& args) {
    Instance* first = Start(args);
    EXPECT_TRUE(WaitForWindow()) << ReadLog(*first);
    return first;
}

int NetuiInstances::RunToEnd(const std::vector<std::string>& args) {
    Instance* instance = Start(args);
    const int code = WaitForExit(*instance);
    EXPECT_NE(code, -1) << "still running; its log:\n" << ReadLog(*instance);
    return code;
}

bool NetuiInstances::WindowAnswers() const {
    return plat::ProbeWindowSocket(plat::WindowSocketPath(kTitle));
}

bool NetuiInstances::WaitForWindow() {
    return Eventually([this] { return WindowAnswers(); });
}

std::string NetuiInstances::ReadLog(const Instance& instance) {
    std::ifstream in(instance.logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int NetuiInstances::CountLines(const Instance& instance, const std::string& text) {
    std::istringstream log(ReadLog(instance));
    int count = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (std::string line; std::getline(log, line);)
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

bool NetuiInstances::WaitForLines(const Instance& instance, const std::string& text, int count) {
    return Eventually([&] { return CountLines(instance, text) >= count; });
}

int NetuiInstances::WaitForExit(Instance& instance) {
    if (!Eventually([&] { return instance.process.Wait(0) == plat::WAIT_OBJECT_0; }))
        return -1;
    return instance.process.ExitCode();
}

std::u16string NetuiInstances::AppValue(const std::u16string& name) const {
    std::u16string value = u"<none>";
    plat::RegGetString(plat::HKEY_LOCAL_MACHINE, kAppKey, name, value);
    return value;
}

}  // namespace e2e
