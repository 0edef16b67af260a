/*
 * Runs programs for tests through posix_spawn, either to the end or in the background. RunChild
 * collects standard output with arrival times, then the exit code and the error text;
 * BackgroundChild discards all output and is waited for in Wait or in its destructor. Both take
 * their argument and environment arrays from SpawnArrays, which has to outlive the spawn call, and
 * get the exit code from WaitForExit. A failed start throws, so callers do not receive a child
 * that never ran.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace netui_test {

namespace {

// Argument and environment arrays for posix_spawn, kept alive with their strings.
struct SpawnArrays {
    std::vector<std::string> args;
    std::vector<std::string> envText;
    // These pointers lead into args and envText, so the strings must not be changed or moved once
    // the arrays are filled.
    std::vector<char*> argp;
    std::vector<char*> envp;

    SpawnArrays(const std::vector<std::string>& argv, const Environment& environment);
};

// Starts from this process's environment and applies the given entries: a value replaces or adds a
// variable, an empty value removes it.
SpawnArrays::SpawnArrays(const std::vector<std::string>& argv, const Environment& environment) : args(argv) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            env.erase(name);
        } else {
            env[name] = value;
        }
    }
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    // Taken in a second pass, because growing envText moves its strings and would leave earlier
    // pointers dangling.
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
}

// Retries when a signal interrupts the wait. A child ended by a signal gives -1, the same as a
// failed wait.
int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const Environment& environment) {
    SpawnArrays spawn(argv, environment);
    const auto start = std::chrono::steady_clock::now();
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made by dup2 below
    // does not inherit the flag.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("Failed to create a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error goes to a file: Wine's system processes, started by a first Wine program, keep it
    // open long after that program has ended, and a pipe would never see its end.
    char errorsPath[] = "/tmp/netui-child-stderr.XXXXXX";
    const int errors = mkostemp(errorsPath, O_CLOEXEC);
    if (errors < 0)
        throw std::runtime_error("Failed to create a file for standard error");
    // The name goes at once, while the file lives on until its last descriptor is closed, so no
    // path below has to delete it.
    unlink(errorsPath);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path. It returns the error code
    // itself, which is why rc and not errno is reported.
    const int rc = posix_spawn(&pid, spawn.argp[0], &actions, nullptr, spawn.argp.data(), spawn.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds the write end open, the read loop below would never see the end of
    // the output.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        close(errors);
        throw std::runtime_error("Failed to start " + argv[0] + ": " + std::strerror(rc));
    }

    ChildResult result;
    char buffer[4096];
    for (;;) {
        // A chunk is whatever one read returns, up to 4096 bytes, so its borders depend on timing
        // and need not match lines.
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
            result.chunks.push_back(
                {MillisecondsSince(start), std::string(buffer, static_cast<std::size_t>(n))});
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    // Comes after the output has been drained: a child blocked on a full pipe would never exit.
    result.exitCode = WaitForExit(pid);
    // The child wrote through a copy of this descriptor, which shares its file position, so
    // reading must first go back to the start.
    lseek(errors, 0, SEEK_SET);
    for (ssize_t n; (n = read(errors, buffer, sizeof buffer)) > 0;)
        result.errors.append(buffer, static_cast<std::size_t>(n));
    close(errors);
    return result;
}

BackgroundChild::BackgroundChild(const std::vector<std::string>& argv, const Environment& environment) {
    SpawnArrays spawn(argv, environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, spawn.argp[0], &actions, nullptr, spawn.argp.data(), spawn.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("Failed to start " + argv[0] + ": " + std::strerror(rc));
    // Stored after a successful start; if the constructor throws, the destructor does not run and
    // there is nothing to wait for.
    pid_ = pid;
}

// Does not stop the child but blocks until it ends by itself, so no zombie process is left behind.
BackgroundChild::~BackgroundChild() {
    Wait();
}

int BackgroundChild::Wait() {
    if (pid_ < 0)
        return -1;
    const int code = WaitForExit(pid_);
    // The system may reuse the number once the child has been collected, so it is forgotten; a
    // second Wait returns -1.
    pid_ = -1;
    return code;
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace netui_test
