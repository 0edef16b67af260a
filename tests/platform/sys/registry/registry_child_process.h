// Starts registry_helper (built next to the test) as a real second process and reads its output.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace registry_test {

// Runs the helper with its standard output and error on two pipes, and lets a test follow it line
// by line, kill it and collect its exit code. The constructor forks and keeps the read ends, and
// pid_ stays positive until Wait has reaped the child. ReadLine and ReadAllErrors block until data
// or the end of the stream arrives. A child not yet waited for is killed and reaped by the
// destructor, so a failed ASSERT leaves no process behind.
class ChildProcess {
public:
    // `uid` >= 0 runs the helper as that user and group (the caller must be root).
    explicit ChildProcess(const std::vector<std::string>& args, int uid = -1) {
        const std::string helper =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "registry_helper").string();
        std::vector<std::string> all{helper};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of `all`, so `all` must be complete before this loop and
        // must not change afterwards.
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);

        int out[2];
        int err[2];
        // The copies that dup2 puts on 1 and 2 lack the close-on-exec flag and survive execv. The
        // original ends close there, and a second helper does not hold the first one's pipes open.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            if (uid >= 0) {
                const gid_t gid = static_cast<gid_t>(uid);
                // Groups go first and the user last, because after setuid the process no longer
                // has the right to change its groups.
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 ||
                    ::setuid(static_cast<uid_t>(uid)) != 0)
                    ::_exit(126);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        if (err_ >= 0)
            ::close(err_);
    }
    // A copy would kill the same process and close the same descriptors twice.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // The next line of standard output; false at its end.
    bool ReadLine(std::string& line) {
        while (true) {
            // One read may bring several lines or part of one; the rest waits in pending_. After
            // "committed 0\ncommi" the first line is returned and "commi" stays. A last line
            // without its newline is not reported.
            if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
                line = pending_.substr(0, newline);
                pending_.erase(0, newline + 1);
                return true;
            }
            char buffer[4096];
            const ssize_t got = ::read(out_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    std::string ReadAllErrors() {
        std::string text;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(err_, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

    // Sends the signal without reaping: Wait is still needed for the status, and output already in
    // the pipe can still be read.
    void Kill() { ::kill(pid_, SIGKILL); }

    // The exit code, or 128 + signal.
    int Wait() {
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_)
            return -1;
        // Once reaped, the number may be given to another process, so the destructor must not
        // signal it.
        pid_ = -1;
        // A helper ended by SIGKILL, signal 9, gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
};

}  // namespace registry_test
