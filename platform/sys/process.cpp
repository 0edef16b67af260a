/*
 * Spawns child programs, wraps each one in a Process and collects its exit status without ever
 * blocking in waitpid. StartProcess hands the new pid to ProcessStarter, which builds the State;
 * Wait, ExitCode and the destructor all collect the child through State::TryReap under the state's
 * mutex. A child still running when its Process goes away moves to the global orphan list, which
 * later starts and destructions sweep. ShellOpen only decides what to run, then goes through
 * StartProcess.
 */
#include "platform/sys/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/sys/wait_deadline.h"

extern char** environ;

namespace plat {
namespace {

// Children dropped while still running; reaped by the next start or drop.
std::mutex g_orphansMutex;
std::vector<pid_t> g_orphans;

// A child that is still running gives 0 and stays listed. ECHILD means there is nothing left to
// collect, so that entry goes too.
void ReapOrphans() {
    std::lock_guard<std::mutex> lock(g_orphansMutex);
    for (auto it = g_orphans.begin(); it != g_orphans.end();) {
        const pid_t rc = waitpid(*it, nullptr, WNOHANG);
        it = (rc == *it || (rc < 0 && errno == ECHILD)) ? g_orphans.erase(it) : it + 1;
    }
}

// Exit status 3 stays 3 and death by SIGKILL (9) gives 137. Both forms stay below 259, so a real
// result is never mistaken for kStillActive.
int StatusToExitCode(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return Process::kStillActive;
}

bool IsUrl(const std::string& target) {
    // scheme ":" as RFC 3986 spells it; two letters at least so that "C:" is not taken for one
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(target[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = target[i];
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Joins without normalising: "docs/a.pdf" under "/srv" becomes "/srv/docs/a.pdf". The "./" used
// when getcwd fails still keeps a leading '-' from looking like an option.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return "./" + path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

struct Process::State {
    pid_t pid = -1;
    int pidfd = -1;  // readable once the child has ended; -1 where the kernel has no pidfd

    // Guards `reaped` and `exitCode`, and with them the question whether `pid` still names our
    // child.
    mutable std::mutex mutex;
    bool reaped = false;
    int exitCode = kStillActive;

    // Collects the child if it has ended. Call with `mutex` held.
    bool TryReap() {
        // Once collected, the id may be given to another process, so waitpid must not be called on
        // it again.
        if (reaped)
            return true;
        int status = 0;
        const pid_t rc = waitpid(pid, &status, WNOHANG);
        if (rc == pid) {
            reaped = true;
            exitCode = StatusToExitCode(status);
        } else if (rc < 0 && errno == ECHILD) {  // collected by someone else; the code is lost
            reaped = true;
        }
        return reaped;
    }

    ~State() {
        if (pidfd >= 0)
            close(pidfd);
    }
};

// Builds Process objects for the start functions (the constructor is private).
struct ProcessStarter {
    static Process Make(pid_t pid) {
        auto state = std::make_unique<Process::State>();
        state->pid = pid;
        // Nothing has reaped the child yet, so the pid names it even if it has already ended. A
        // failed call leaves -1, and Wait then polls instead.
        state->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (state->pidfd >= 0)
            fcntl(state->pidfd, F_SETFD, FD_CLOEXEC);
        return Process(std::move(state));
    }
};

Process::Process() = default;
Process::Process(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The old state leaves through a local Process, whose destructor reaps the old child or
        // puts it on the orphan list.
        Process dropped(std::move(*this));
        m_state = std::move(other.m_state);
    }
    return *this;
}

Process::~Process() {
    if (!m_state)
        return;
    bool reaped;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        reaped = m_state->TryReap();
    }
    if (!reaped) {
        // This lock must end with the block: ReapOrphans below takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> lock(g_orphansMutex);
        g_orphans.push_back(m_state->pid);
    }
    ReapOrphans();
}

int Process::Id() const {
    return m_state ? m_state->pid : -1;
}

DWORD Process::Wait(DWORD timeoutMs) {
    if (!m_state)
        return WAIT_FAILED;
    State& state = *m_state;
    WaitDeadline deadline(timeoutMs);
    for (;;) {
        {
            // Held only for the check, not while sleeping, so other threads can call Kill or
            // ExitCode during a long wait. Checking before the deadline lets a child that has
            // already ended answer WAIT_OBJECT_0 even with a timeout of 0.
            std::lock_guard<std::mutex> lock(state.mutex);
            if (state.TryReap())
                return WAIT_OBJECT_0;
        }
        const timespec* timeout = nullptr;
        if (!deadline.Next(timeout))
            return WAIT_TIMEOUT;
        if (state.pidfd >= 0) {
            // The result of the poll is not used beyond errors: ready, timed out or interrupted,
            // the loop goes back to TryReap and the deadline, which decide.
            pollfd pfd{state.pidfd, POLLIN, 0};
            if (ppoll(&pfd, 1, timeout, nullptr) < 0 && errno != EINTR)
                return WAIT_FAILED;
        } else {
            // No pidfd (old kernel): look again in short slices.
            timespec step = ToTimespec(std::chrono::milliseconds(5));
            // With 2 ms left the sleep is 2 ms rather than 5, so the wait does not overshoot its
            // limit.
            if (timeout != nullptr && timeout->tv_sec == 0 && timeout->tv_nsec < step.tv_nsec)
                step = *timeout;
            nanosleep(&step, nullptr);
        }
    }
}

int Process::ExitCode() const {
    if (!m_state)
        return kStillActive;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Collects the child itself, so a caller can poll ExitCode without ever calling Wait.
    m_state->TryReap();
    return m_state->exitCode;
}

bool Process::Kill() {
    if (!m_state)
        return false;
    // Held across the check and the kill, so that no other thread can reap the child and free its
    // id in between.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->reaped)
        return true;
    // Not reaped yet, so the id cannot have been reused.
    return kill(m_state->pid, SIGKILL) == 0 || errno == ESRCH;
}

StartResult StartProcess(const std::string& program, const std::vector<std::string>& args,
                         const StartOptions& options) {
    ReapOrphans();
    StartResult result;
    auto fail = [&](int error) {
        result.errorCode = error;
        result.error = "Failed to start " + program + ": " + std::strerror(error);
        return std::move(result);
    };
    if (program.empty())
        return fail(ENOENT);

    std::vector<char*> argv;
    // One slot more for the program name and one for the closing null. The pointers borrow from
    // `program` and `args`, which outlive the spawn call.
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (options.stdinFd >= 0) {
        // A dup2 copy does not inherit close-on-exec, so the program keeps its stdin although the
        // descriptor given here may close at exec.
        posix_spawn_file_actions_adddup2(&actions, options.stdinFd, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (options.stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.stdoutFd, STDOUT_FILENO);
    if (options.stderrFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.stderrFd, STDERR_FILENO);
    if (!options.workingFolder.empty()) {
        // The folder change happens in the child before the exec, so a relative `program` with a
        // '/' is looked up from the new folder.
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    }
    // The child starts clean of our threads' blocked signals and our handlers.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The mask and the default set above are ignored unless these flags are set.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const bool search = program.find('/') == std::string::npos;
    // Both calls return the error number instead of setting errno, hence fail(rc) below.
    const int rc = search ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                          : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return fail(rc);
    result.process = ProcessStarter::Make(pid);
    return result;
}

StartResult ShellOpen(const std::string& target, const std::vector<std::string>& args,
                      const StartOptions& options) {
    struct stat st {};
    const bool exists = !target.empty() && stat(target.c_str(), &st) == 0;
    if (!exists && IsUrl(target))
        return StartProcess("xdg-open", {target}, options);
    if (!exists) {
        StartResult result;
        // errno is still the one from stat, which was not called for an empty target.
        result.errorCode = target.empty() ? ENOENT : errno;
        result.error = "Failed to open " + target + ": " + std::strerror(result.errorCode);
        return result;
    }
    // The regular-file test keeps folders out, since their execute bit only means that they may be
    // entered; they go to the opener. `args` reach only a program that is run here.
    if (S_ISREG(st.st_mode) && access(target.c_str(), X_OK) == 0) {
        // A path with a '/', so that PATH is never searched for it.
        const std::string program = target.find('/') == std::string::npos ? "./" + target : target;
        return StartProcess(program, args, options);
    }
    // An absolute path never starts with '-', so the opener cannot take it for an option.
    return StartProcess("xdg-open", {Absolute(target)}, options);
}

}  // namespace plat
