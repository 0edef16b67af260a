/*
 * Sends one command to the simulator's socket and waits for the one-line answer. Each call opens
 * its own connection, writes the line with a line feed, reads until a line feed comes back and
 * closes the connection. Failures return nullopt and fill the error text if the caller passed one;
 * an "ERR ..." reply is a successful exchange here and is returned like any other. Both directions
 * block without a timeout, so the call lasts as long as the server takes.
 */
#include "control_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace radiocore {

std::optional<std::string> SendControlCommand(const std::string& socketPath, const std::string& line,
                                              std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        if (error)
            *error = "Failed to connect to the simulator: the socket path is too long";
        return std::nullopt;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = std::string("Failed to connect to the simulator: ") + std::strerror(errno);
        return std::nullopt;
    }
    // From here on the descriptor is closed on every way out, including the early returns below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (error)
            *error = "Failed to connect to the simulator at " + socketPath + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // A server that refuses the peer writes its answer and closes at once, so the send can fail
    // with a broken pipe; its answer is still waiting to be read then, and it is what counts.
    const std::string request = line + "\n";
    int sendErrno = 0;
    for (std::size_t sent = 0; sent < request.size();) {
        // A stream socket may take only part of the request, so the loop continues from the bytes
        // already sent. MSG_NOSIGNAL makes a closed peer show up as EPIPE instead of a signal.
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A nonzero sendErrno marks an incomplete request. It is only kept for the error text;
            // reading goes ahead regardless.
            sendErrno = n < 0 ? errno : EPIPE;
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    char buffer[4096];
    // The reply may arrive in pieces, so reading goes on until a line feed is seen or the server
    // closes the connection.
    while (reply.find('\n') == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = reply.find('\n');
    // Without a line feed the reply is incomplete and is discarded. An earlier send error is
    // reported in preference, as it explains the missing answer better.
    if (end == std::string::npos) {
        if (error)
            *error = sendErrno != 0 ? std::string("Failed to send the command: ") + std::strerror(sendErrno)
                                    : "Failed to read the reply: the simulator closed the connection";
        return std::nullopt;
    }
    return reply.substr(0, end);
}

}  // namespace radiocore
