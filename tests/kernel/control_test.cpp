// The control surface: the command protocol, the socket with its same-user rule, and the tool
// driving a simulator that runs in another process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "control_protocol.h"
#include "control_server.h"
#include "control_socket.h"
#include "sim_fixture.h"

namespace radiocore::test {
namespace {

namespace fs = std::filesystem;

// Without NETUI_PROGRAM_DIR the programs are looked up in the current directory, so the tool's
// path becomes ./radiocorectl.
std::string ProgramDir() {
    const char* dir = std::getenv("NETUI_PROGRAM_DIR");
    return dir ? dir : ".";
}

// Each instance owns a fresh private directory and deletes it with everything inside. The tests
// declare it ahead of their servers and child processes, so it is destroyed after them and the
// directory outlives everything that still uses a path in it.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/radiocore-ctl-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string path;
};

class ControlProtocolTest : public SimFixture {};

// The rows run in order against one simulator and lean on the state left by earlier rows: the
// second "unplug" is refused because the first succeeded, and signal 55 is accepted because the
// network was added just before. Moving or inserting a row can change the replies of later ones.
TEST_F(ControlProtocolTest, CommandsChangeTheWorld) {
    Start();
    struct Case {
        const char* line;
        const char* reply;  // exact, or the start of it when it ends in '*'
    } cases[] = {
        {"unplug", "OK"},
        {"unplug", "ERR the adapter is not plugged in"},
        {"plug", "OK"},
        {"wps-button", "OK"},
        {"wps-button cancel", "OK"},
        {"wps-button cancel", "ERR no exchange*"},
        {"wps-button hold", "ERR usage*"},
        {R"(add-network {"ssid":"New","bssid":"00:00:00:00:00:42","channel":3})", "OK"},
        {R"(add-network {"ssid":"New","bssid":"00:00:00:00:00:42","channel":3})",
         "ERR a network with BSSID*"},
        {R"(add-network {"ssid":"Bad","bssid":"00:00:00:00:00:43","security":"wpa3"})",
         "ERR /security: unknown security*"},
        {"signal 00:00:00:00:00:42 55", "OK"},
        {"signal 00:00:00:00:00:42 555", "ERR a signal is 0 to 100 percent"},
        {"signal nonsense 5", "ERR \"nonsense\" is not a BSSID*"},
        {"remove-network 00:00:00:00:00:42", "OK"},
        {"remove-network 00:00:00:00:00:42", "ERR no network has BSSID 00:00:00:00:00:42"},
        {"drop-link", "ERR there is no link to drop"},
        {"internet off", "OK"},
        {"internet maybe", "ERR unknown command*"},
        {"status", "OK {*"},
        {"", "ERR empty command"},
        {"reboot", "ERR unknown command*"},
    };
    for (const Case& c : cases) {
        const std::string reply = ExecuteControlCommand(*sim, c.line);
        const std::string want = c.reply;
        // A trailing '*' turns the row into a prefix match: "OK {*" accepts any reply that starts
        // with "OK {". Searching with rfind from position 0 can match only at the very start, so
        // the result is 0 or npos.
        if (!want.empty() && want.back() == '*') {
            EXPECT_EQ(reply.rfind(want.substr(0, want.size() - 1), 0), 0u) << c.line << " -> " << reply;
        } else {
            EXPECT_EQ(reply, want) << c.line;
        }
    }
    Pass(200);
    const auto seen = rec.Take();
    // Counting, rather than comparing the whole list, tolerates other notifications in between.
    // The counts still show that refused commands announce nothing: "unplug" is sent twice and
    // "wps-button" four times in its variants, yet each of these notifications appears once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "OnWKDeviceUnloaded"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "OnWKWPSStatus(5)"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "OnWKWPSStatus(6)"), 1);
}

TEST(ControlServer, AnswersLineByLineAndGuardsItsSocket) {
    TempFolder tmp;
    const std::string path = tmp.path + "/ctl.sock";
    std::string error;
    {
        ControlServer server([](std::string_view line) { return "OK echo " + std::string(line); });
        ASSERT_TRUE(server.Start(path, &error)) << error;
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask keeps the group and other bits: a mode of 0600 gives 0, while 0755 would give
        // 055 and fail.
        EXPECT_EQ(st.st_mode & 077, 0u);  // born private: nobody else may even connect
        EXPECT_EQ(SendControlCommand(path, "hello", &error), "OK echo hello");

        // The first server is still alive here, so a second one on the same path has to give up
        // instead of taking the file away from it.
        ControlServer second([](std::string_view) { return std::string("OK"); });
        EXPECT_FALSE(second.Start(path, &error));
        EXPECT_NE(error.find("another simulator serves it"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(path));  // removed with its server
    // With no server the result is empty, which differs from any reply text, and the reason is in
    // the error string.
    EXPECT_FALSE(SendControlCommand(path, "hello", &error));
    EXPECT_NE(error.find("Failed to connect"), std::string::npos);

    // A socket file left by a simulator that died is taken over.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() creates the socket file and close() does not remove it, so what remains is a path
    // with no listener, where a connect is refused. That is the state a killed process leaves
    // behind.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array (108 bytes on Linux). The path here has 34 characters, so it
    // fits with its terminator.
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    ControlServer third([](std::string_view) { return std::string("OK third"); });
    ASSERT_TRUE(third.Start(path, &error)) << error;
    EXPECT_EQ(SendControlCommand(path, "x", &error), "OK third");
}

TEST(ControlServer, RefusesPeersOfAnotherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    TempFolder tmp;
    // mkdtemp makes the directory with mode 0700. Without search permission for others the peer
    // would fail on the path itself, and the test would not reach the server's own check.
    chmod(tmp.path.c_str(), 0755);
    const std::string path = tmp.path + "/ctl.sock";
    std::string error;
    // Declared before the server because the handler holds a reference to it; it must outlive the
    // server.
    bool handled = false;
    ControlServer server([&](std::string_view) {
        handled = true;
        return std::string("OK");
    });
    ASSERT_TRUE(server.Start(path, &error)) << error;
    chmod(path.c_str(), 0666);  // let the file rights pass, so the peer check is what decides

    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const std::string tool = ProgramDir() + "/radiocorectl";
    const pid_t child = fork();
    if (child == 0) {
        dup2(errPipe[1], STDERR_FILENO);
        // The group has to change first: once the user id is no longer root, the process may not
        // change its group. Codes 99 and 98 keep a failed setup apart from the tool's own exit
        // codes, and _exit skips the exit handlers and buffered output inherited from the test
        // process.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
        execl(tool.c_str(), tool.c_str(), "--socket", path.c_str(), "unplug", static_cast<char*>(nullptr));
        _exit(98);
    }
    // The parent's copy of the write end must go, or the read loop below would never see end of
    // file.
    close(errPipe[1]);
    std::string stderrText;
    char buffer[512];
    // Reading to the end before waitpid keeps the child from blocking on a full pipe while the
    // parent waits for it.
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
        stderrText.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1) << stderrText;
    EXPECT_NE(stderrText.find("permission denied"), std::string::npos) << stderrText;
    // A refused peer's command must not reach the handler at all; an error reply after running it
    // would not be enough.
    EXPECT_FALSE(handled);
}

// A child process with a pipe to its standard input and one from its standard output.
class Child {
public:
    // If a pipe cannot be made, the members stay at -1. WaitForLine then polls a negative
    // descriptor, which poll ignores, and returns false when the time is up.
    Child(const std::string& program, std::vector<std::string> env) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // If the child kept its own copy of this write end, its standard input would not reach
            // end of file when the parent closes the other copy, and Finish would wait forever.
            close(in[1]);
            close(out[0]);
            // putenv keeps the pointer and does not copy the text. The strings live in the
            // by-value parameter, which lasts until execl replaces the process.
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(98);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        m_stdout = out[0];
    }
    ~Child() {
        if (m_stdin >= 0)
            close(m_stdin);
        // Finish sets the pid to -1, so this part runs only when a test ended early. The check
        // matters: kill with pid -1 would signal every process the user may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout >= 0)
            close(m_stdout);
    }

    // Reads lines until one equals `want` (true) or 10 s of real time pass (false).
    bool WaitForLine(const std::string& want) {
        // One deadline covers the whole call, so a child that keeps printing other lines cannot
        // extend the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            // Takes complete lines only: from "ready\nOnWK" it takes "ready" and leaves "OnWK" for
            // the next read. Lines after a match stay buffered for the next call, while lines
            // passed over are gone from the buffer, so tests must wait for lines in the order they
            // are printed.
            for (std::size_t end; (end = m_buffer.find('\n')) != std::string::npos;) {
                const std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                lines.push_back(line);
                if (line == want)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_stdout, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[1024];
            const ssize_t n = read(m_stdout, buffer, sizeof buffer);
            // Zero means the child closed its output, normally by exiting; there is nothing more
            // to wait for.
            if (n <= 0)
                return false;
            m_buffer.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Closes its standard input (the monitor ends) and returns its exit code.
    int Finish() {
        close(m_stdin);
        // Marks the descriptor as closed so that the destructor does not close it again.
        m_stdin = -1;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        // A child killed by a signal gives -1, so a crash cannot pass for exit code 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> lines;

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_buffer;
};

// Runs the tool; returns its exit code and fills its standard output.
int RunTool(const std::string& socket, const std::string& arguments, std::string& output) {
    // The command goes through the shell, which splits the arguments into words; paths must
    // therefore hold no spaces or shell characters. Error output is merged in, so callers find the
    // tool's messages in the same string.
    const std::string command = ProgramDir() + "/radiocorectl --socket " + socket + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    output.clear();
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ControlAcrossProcesses, TheToolDrivesASimulatorInAnotherProcess) {
    TempFolder tmp;
    const std::string scenario = tmp.path + "/world.json";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the monitor starts.
    std::ofstream(scenario) << R"({
      "timings_ms": {"adapter_load": 20, "scan": 20, "associate": 20, "address": 20, "internet": 20, "wps_step": 5},
      "networks": [{"ssid": "Router", "bssid": "00:00:00:00:00:01", "channel": 6, "security": "open",
                    "wps": {"push_button": true, "button_pressed": true}}]
    })";
    const std::string socket = tmp.path + "/ctl.sock";
    Child monitor(ProgramDir() + "/radiocore-monitor",
                  {"NETUI_SCENARIO=" + scenario, "NETUI_RADIOCORE_SOCKET=" + socket, "NETUI_TIME_SCALE="});
    ASSERT_TRUE(monitor.WaitForLine("ready"));
    ASSERT_TRUE(monitor.WaitForLine("OnWKDeviceLoaded"));

    std::string out;
    EXPECT_EQ(RunTool(socket, "unplug", out), 0) << out;
    EXPECT_TRUE(monitor.WaitForLine("OnWKDeviceUnloaded"));
    // Exit code 1 stands for a command the simulator refused. Its reply "ERR the adapter is not
    // plugged in" is printed with the tool's name in place of "ERR".
    EXPECT_EQ(RunTool(socket, "unplug", out), 1);
    EXPECT_EQ(out, "radiocorectl: the adapter is not plugged in\n");
    EXPECT_EQ(RunTool(socket, "plug", out), 0) << out;
    EXPECT_TRUE(monitor.WaitForLine("OnWKDeviceLoaded"));
    EXPECT_EQ(RunTool(socket, "wps-button", out), 0) << out;
    EXPECT_TRUE(monitor.WaitForLine("OnWKWPSStatus 0x5 RCL_WPS_HW_PBC_ON"));
    EXPECT_TRUE(monitor.WaitForLine("OnWKWPSStatus 0x8000 RCL_WPS_SUCCESS"));
    EXPECT_EQ(RunTool(socket, "status", out), 0);
    EXPECT_NE(out.find("\"receivers\":1"), std::string::npos) << out;
    EXPECT_EQ(RunTool(socket, "fly", out), 2);  // unknown to the tool itself
    EXPECT_EQ(monitor.Finish(), 0);
    // Code 2, unlike 1, means that no simulator answered the command.
    EXPECT_EQ(RunTool(socket, "status", out), 2);  // nobody serves the socket any more
}

TEST(ControlAcrossProcesses, ABadScenarioStartsAnEmptyNeighbourhood) {
    TempFolder tmp;
    const std::string scenario = tmp.path + "/broken.json";
    std::ofstream(scenario)
        << R"({"networks": [{"ssid": "A", "bssid": "00:00:00:00:00:01", "security": "wpa9"}]})";
    const std::string socket = tmp.path + "/ctl.sock";
    Child monitor(ProgramDir() + "/radiocore-monitor",
                  {"NETUI_SCENARIO=" + scenario, "NETUI_RADIOCORE_SOCKET=" + socket, "NETUI_TIME_SCALE="});
    ASSERT_TRUE(monitor.WaitForLine("ready"));
    ASSERT_TRUE(monitor.WaitForLine("OnWKDeviceLoaded"));
    std::string out;
    // One unknown security name discards the whole scenario, so the status shows no networks, but
    // the monitor still runs with an adapter plugged in.
    EXPECT_EQ(RunTool(socket, "status", out), 0);
    EXPECT_NE(out.find("\"networks\":0"), std::string::npos) << out;
    EXPECT_NE(out.find("\"present\":true"), std::string::npos) << out;
    EXPECT_EQ(monitor.Finish(), 0);
}

}  // namespace
}  // namespace radiocore::test
