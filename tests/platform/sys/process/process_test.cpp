/*
 * Checks starting programs, waiting for them, killing them and opening documents through the
 * desktop. Most tests start the helper program named by PROCESS_HELPER, and Capture collects its
 * output through a pipe together with its wait result and exit code. ProcessTest gives each test a
 * temporary folder; ShellOpenTest adds a replacement xdg-open at the front of PATH, so what
 * reaches the opener can be read back.
 */
#include "platform/sys/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/sys/clock.h"

namespace plat::test {
namespace {

const std::string kHelper = PROCESS_HELPER;

struct Captured {
    std::string error;
    std::string out;
    // The defaults are values that a finished run does not leave behind, so a capture that failed
    // early cannot pass for a successful one.
    DWORD wait = WAIT_FAILED;
    int exitCode = Process::kStillActive;
};

// Starts through `start` with stdout on a pipe, reads it to the end and waits for the program.
Captured Capture(const std::function<StartResult(const StartOptions&)>& start,
                 const std::string& folder = {}) {
    Captured captured;
    int out[2];
    // Close-on-exec keeps the started program from inheriting both pipe ends as extra descriptors;
    // it should hold the write end only as its stdout.
    if (pipe2(out, O_CLOEXEC) != 0)
        return captured;
    StartOptions options;
    options.stdoutFd = out[1];
    options.workingFolder = folder;
    StartResult started = start(options);
    // Our copy of the write end must go before reading starts. The pipe reports its end only when
    // the last writer has closed, so the loop below would otherwise sit out its poll limit.
    close(out[1]);
    captured.error = started.error;
    char chunk[512];
    pollfd pfd{out[0], POLLIN, 0};
    // Output is drained before the program is waited for, because a program that fills the pipe
    // blocks until somebody reads. The 10 seconds limit each pause between outputs, not the whole
    // run.
    while (started.process.IsValid() && poll(&pfd, 1, 10000) > 0) {
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        captured.out.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    captured.wait = started.process.Wait(INFINITE);
    captured.exitCode = started.process.ExitCode();
    return captured;
}

// Builds what the helper's "args" verb prints: {"a", "b"} gives the four bytes a, NUL, b, NUL. An
// empty argument still shows up as a lone NUL, so a dropped one would be noticed.
std::string Joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& arg : args) joined += arg + '\0';
    return joined;
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/process-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failed removal there and does not throw out of
        // the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string WriteFile(const std::string& name, const std::string& content, mode_t mode) {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path) << content;
        // A new file from ofstream has no execute bits, and the umask trims the others, so the
        // mode is set explicitly.
        chmod(path.c_str(), mode);
        return path;
    }
    std::string m_folder;
};

TEST_F(ProcessTest, ArgumentsArriveByteForByte) {
    const std::vector<std::string> args = {
        "",      " ", "two words",   "\"quoted\"", "'single'", "a;b", "a && b", "$HOME",    "`id`",
        "$(id)", "*", "back\\slash", "line\nfeed", "-c",       "|",   "> out",  "\xC3\xA9", "US -0 0",
    };
    // The first "args" is the helper's verb, which it does not echo. The output is therefore
    // compared with `args`, not with `all`.
    std::vector<std::string> all = {"args"};
    all.insert(all.end(), args.begin(), args.end());
    const Captured ran = Capture([&](const StartOptions& o) { return StartProcess(kHelper, all, o); });
    ASSERT_EQ(ran.error, "");
    EXPECT_EQ(ran.out, Joined(args));
    EXPECT_EQ(ran.wait, WAIT_OBJECT_0);
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/out"));
}

TEST_F(ProcessTest, ExitCodesAndWorkingFolder) {
    // 255 is the largest code that fits the eight bits of an exit status.
    for (int code : {0, 3, 255}) {
        const Captured ran = Capture([&](const StartOptions& o) {
            return StartProcess(kHelper, {"exit", std::to_string(code)}, o);
        });
        EXPECT_EQ(ran.exitCode, code);
    }
    const Captured pwd =
        Capture([&](const StartOptions& o) { return StartProcess(kHelper, {"pwd"}, o); }, m_folder);
    // Both sides are resolved because getcwd returns a path without symbolic links, while /tmp may
    // be one.
    EXPECT_EQ(std::filesystem::canonical(pwd.out), std::filesystem::canonical(m_folder));
}

TEST_F(ProcessTest, AStuckChildTimesOutAndIsKilled) {
    StartResult started = StartProcess(kHelper, {"hang"});
    ASSERT_EQ(started.error, "");
    Process& child = started.process;
    EXPECT_EQ(child.Wait(50), WAIT_TIMEOUT);
    EXPECT_EQ(child.ExitCode(), Process::kStillActive);

    // The limit is on the current clock: under a manual clock only an advance ends the wait.
    ManualClock clock;
    SetClock(&clock);
    // Uninstalls the manual clock before it is destroyed, also when the test leaves early.
    struct Restore {
        ~Restore() { SetClock(nullptr); }
    } restore;
    std::atomic<DWORD> result{0};
    std::thread waiter([&] { result = child.Wait(600000); });
    // Gives the thread time to enter its wait before the clock moves. A wait that began after the
    // advance would count its 600000 ms from the new time and not end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.load(), 0u);
    clock.Advance(600000);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);

    EXPECT_TRUE(child.Kill());
    EXPECT_EQ(child.Wait(INFINITE), WAIT_OBJECT_0);
    // A program ended by a signal reports 128 plus the signal number, as shells do: 128 + 9 = 137
    // for SIGKILL.
    EXPECT_EQ(child.ExitCode(), 128 + SIGKILL);
    EXPECT_TRUE(child.Kill());  // already ended: nothing to do, no stray signal
}

TEST_F(ProcessTest, StartFailuresSayWhy) {
    const std::string noExec = WriteFile("plain", "data", 0644);
    // Executable, but with neither a "#!" line nor a binary format, so the kernel refuses it with
    // ENOEXEC. A fallback to a shell, as execvp has, would run the text and create "ran", which
    // the last check looks for.
    const std::string noShebang = WriteFile("script", "touch " + m_folder + "/ran\n", 0755);
    struct Case {
        std::string program;
        int errorCode;
    } cases[] = {
        {m_folder + "/missing", ENOENT},
        {"no-such-program-anywhere", ENOENT},
        {m_folder, EACCES},
        {noExec, EACCES},
        {noShebang, ENOEXEC},  // never handed to a shell
    };
    for (const Case& c : cases) {
        StartResult started = StartProcess(c.program, {});
        EXPECT_FALSE(started.process.IsValid()) << c.program;
        EXPECT_EQ(started.errorCode, c.errorCode) << c.program;
        EXPECT_EQ(started.error, "Failed to start " + c.program + ": " + std::strerror(c.errorCode));
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/ran"));
}

TEST_F(ProcessTest, ADroppedChildIsReapedOnceEnded) {
    pid_t pid;
    {
        StartResult started = StartProcess(kHelper, {"hang"});
        ASSERT_EQ(started.error, "");
        // Kept as a plain number, because the Process object is gone after this block while the
        // program still runs.
        pid = started.process.Id();
    }  // dropped while running: it keeps running
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    ASSERT_TRUE(std::filesystem::exists(stat));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // An ended child keeps its /proc entry until its parent collects it, so the file disappears
    // only through reaping, not through the kill. The bound of 5000 rounds makes a missing reap
    // fail instead of looping forever.
    for (int i = 0; i < 5000 && std::filesystem::exists(stat); ++i) {
        StartProcess(kHelper, {"exit", "0"}).process.Wait(INFINITE);  // each start reaps what ended
    }
    EXPECT_FALSE(std::filesystem::exists(stat));
}

class ShellOpenTest : public ProcessTest {
protected:
    void SetUp() override {
        // Must come first: it creates m_folder, which WriteFile needs.
        ProcessTest::SetUp();
        // A stand-in for the desktop's opener that reports what it was given.
        WriteFile("xdg-open", "#!/bin/sh\nexec " + kHelper + " args \"$@\"\n", 0755);
        const char* path = getenv("PATH");
        // Copied before setenv, which may invalidate the pointer. TearDown puts this value back.
        m_path = path != nullptr ? path : "";
        // In front of the old value, so the replacement is found before an installed xdg-open.
        setenv("PATH", (m_folder + ":" + m_path).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", m_path.c_str(), 1);
        ProcessTest::TearDown();
    }
    std::string m_path;
};

TEST_F(ShellOpenTest, RunsExecutablesAndHandsEverythingElseToTheOpener) {
    const Captured program = Capture([&](const StartOptions& o) {
        return ShellOpen(kHelper, {"args", "US -0 0", "a;b"}, o);
    });
    EXPECT_EQ(program.out, Joined({"US -0 0", "a;b"}));

    const std::string document = WriteFile("-readme.txt", "text", 0644);
    const auto cwd = std::filesystem::current_path();
    // The relative name below is looked up from this process's own folder, so that folder is
    // changed for the call and restored right after it.
    std::filesystem::current_path(m_folder);
    const Captured file =
        Capture([&](const StartOptions& o) { return ShellOpen("-readme.txt", {"ignored"}, o); });
    std::filesystem::current_path(cwd);
    EXPECT_EQ(file.error, "");
    // Relative names are made absolute, so that "-readme.txt" is not read as an option.
    EXPECT_EQ(std::filesystem::canonical(file.out.substr(0, file.out.size() - 1)),
              std::filesystem::canonical(document));

    const Captured folder = Capture([&](const StartOptions& o) { return ShellOpen(m_folder, {}, o); });
    EXPECT_EQ(folder.out, Joined({m_folder}));

    // "&" and ";" would split a shell command line; the address must reach the opener as one
    // unchanged argument.
    const std::string url = "https://example.com/update?a=1&b=2;c";
    const Captured web = Capture([&](const StartOptions& o) { return ShellOpen(url, {}, o); });
    EXPECT_EQ(web.out, Joined({url}));
}

TEST_F(ShellOpenTest, AMissingFileIsAnErrorNotAStart) {
    // The replacement opener is on PATH and would start without trouble, so ENOENT shows that the
    // file is checked before anything is handed over.
    StartResult opened = ShellOpen(m_folder + "/Setup.exe");
    EXPECT_FALSE(opened.process.IsValid());
    EXPECT_EQ(opened.errorCode, ENOENT);
    EXPECT_NE(opened.error.find("No such file or directory"), std::string::npos);
    EXPECT_EQ(ShellOpen("").errorCode, ENOENT);
}

}  // namespace
}  // namespace plat::test
