// Test fixture pieces: a private runtime root for each test, and a helper process that the test
// talks to line by line over pipes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/process.h"
#include "platform/sys/runtime_folder.h"

namespace plat::test {

// Every test gets its own runtime root (also handed to the helper processes through the
// environment), readable by other users so that access checks across users can run.
class RuntimeRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/named-objects-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        ASSERT_EQ(chmod(m_root.c_str(), 0755), 0);
        setenv("NETUI_RUNTIME_ROOT", m_root.c_str(), 1);
    }
    void TearDown() override {
        SetRuntimeRoot({});
        unsetenv("NETUI_RUNTIME_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
};

class HelperChild {
public:
    explicit HelperChild(const std::vector<std::string>& args) {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        StartOptions options;
        options.stdinFd = in[0];
        options.stdoutFd = out[1];
        StartResult started = StartProcess(NAMED_OBJECT_HELPER, args, options);
        close(in[0]);
        close(out[1]);
        m_toChild = in[1];
        m_fromChild = out[0];
        m_process = std::move(started.process);
        m_error = started.error;
    }
    ~HelperChild() {
        CloseInput();
        if (m_fromChild >= 0)
            close(m_fromChild);
        if (m_process.IsValid() && m_process.Wait(0) != WAIT_OBJECT_0) {
            m_process.Kill();
            m_process.Wait(INFINITE);
        }
    }

    const std::string& StartError() const { return m_error; }
    Process& Proc() { return m_process; }

    // The next line the child writes, or nothing when it ends or stays silent for `realMs`.
    std::optional<std::string> ReadLine(int realMs = 10000) {
        for (;;) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd pfd{m_fromChild, POLLIN, 0};
            if (poll(&pfd, 1, realMs) <= 0)
                return std::nullopt;
            char chunk[256];
            const ssize_t n = read(m_fromChild, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(m_toChild, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        if (m_toChild >= 0)
            close(m_toChild);
        m_toChild = -1;
    }

private:
    Process m_process;
    std::string m_error;
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_buffer;
};

}  // namespace plat::test
