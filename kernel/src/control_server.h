// The control socket's server: a Unix stream socket, only for peers of the same user
// (SO_PEERCRED), one command line in, one reply line out. Its thread sleeps in poll() without a
// timeout, so an idle server costs no wake-ups.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace radiocore {

class ControlServer {
public:
    using Handler = std::function<std::string(std::string_view line)>;

    explicit ControlServer(Handler handler);
    ~ControlServer();  // stops the thread and removes the socket file
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Listens at `path`. A stale socket of this user is replaced; one that a live simulator serves
    // is left alone and the start fails.
    bool Start(const std::string& path, std::string* error);
    const std::string& Path() const { return m_path; }

private:
    void Run();

    Handler m_handler;
    std::string m_path;
    int m_listenFd = -1;
    int m_wakeFd = -1;  // eventfd that ends the thread
    std::thread m_thread;
};

}  // namespace radiocore
