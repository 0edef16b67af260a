// Starting programs and waiting for them (CreateProcessW / ShellExecuteW "open" /
// WaitForSingleObject / GetExitCodeProcess / TerminateProcess's place).
//
// StartProcess(program, args, options) -> {process, error}: runs `program` directly (posix_spawn,
// never through a shell) with the arguments exactly as given; nothing is split, quoted or expanded.
// ShellOpen(target, args): an executable file is run with `args`; any other file or a URL is
// handed to the desktop's opener (xdg-open) as its one argument. Process::Wait(ms) -> WAIT_OBJECT_0
// / WAIT_TIMEOUT / WAIT_FAILED through the current clock, ExitCode(), Kill().
//
// Programs are started "hidden": there is no console to show; stdin is /dev/null unless given, the
// signal mask and handlers are reset to defaults, and no descriptor of ours leaks (all are opened
// close-on-exec). A Process that is dropped without a wait does not stop its program; the ended
// program is reaped later by this module, so nothing is left a zombie for long. The process must not
// reap children it did not start through waitpid(-1) or SIGCHLD set to SIG_IGN.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/win_types.h"

namespace plat {

class Process {
public:
    static constexpr int kStillActive = 259;  // STILL_ACTIVE

    Process();
    Process(Process&&) noexcept;
    Process& operator=(Process&&) noexcept;
    ~Process();

    bool IsValid() const { return m_state != nullptr; }
    int Id() const;

    // Waits up to `timeoutMs` of the current clock (INFINITE: without limit) for the program to end.
    DWORD Wait(DWORD timeoutMs);
    // The exit status once ended (a program ended by signal N answers 128 + N), else kStillActive.
    int ExitCode() const;
    // Ends the program at once (SIGKILL). True when it was signalled or had already ended.
    bool Kill();

    struct State;

private:
    explicit Process(std::unique_ptr<State> state);
    friend struct ProcessStarter;
    std::unique_ptr<State> m_state;
};

struct StartOptions {
    std::string workingFolder;  // empty: ours
    int stdinFd = -1;           // -1: /dev/null
    int stdoutFd = -1;          // -1: ours
    int stderrFd = -1;          // -1: ours
};

struct StartResult {
    Process process;    // valid on success
    int errorCode = 0;  // errno of the failure
    std::string error;  // "Failed to start <program>: <reason>"
};

// `program` with a '/' is a path; a bare name is searched in PATH. args excludes argv[0].
StartResult StartProcess(const std::string& program, const std::vector<std::string>& args,
                         const StartOptions& options = {});

StartResult ShellOpen(const std::string& target, const std::vector<std::string>& args = {},
                      const StartOptions& options = {});

}  // namespace plat
