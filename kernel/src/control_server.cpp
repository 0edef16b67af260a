/*
 * Serves text commands over a Unix socket from one thread. Start claims the path, opens the
 * listening socket and an eventfd, then launches Run, which polls both together with the connected
 * clients. Bytes from a client collect in its own buffer until a line feed completes a command,
 * which goes to the handler on this same thread, so commands run one after another. The destructor
 * writes to the eventfd to end the loop, joins the thread, and only then closes the descriptors
 * that the loop was using.
 */
#include "control_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace radiocore {

namespace {

// The limit applies to the unfinished text left after complete lines were taken out, so many short
// commands sent in one go do not add up against it.
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kMaxClients = 16;

void SendAll(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        // MSG_DONTWAIT keeps a client that does not read its replies from stalling the single
        // server thread, and MSG_NOSIGNAL turns a closed peer into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return;  // the peer went away or does not read: drop the rest
        sent += static_cast<std::size_t>(n);
    }
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    // The kernel supplies these credentials, not the peer. If they cannot be read, the peer is
    // treated as a different user.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

bool LiveServerAt(const sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    // A socket file whose owner has died still exists but refuses connections, so a successful
    // connect is what tells a running server from a leftover.
    const bool live = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return live;
}

}  // namespace

ControlServer::ControlServer(Handler handler) : m_handler(std::move(handler)) {}

ControlServer::~ControlServer() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    // The file is removed only if this object holds a listening socket. After a start refused
    // because another simulator serves the path, m_listenFd is still -1 and that simulator's
    // socket stays.
    if (m_listenFd >= 0) {
        close(m_listenFd);
        unlink(m_path.c_str());
    }
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

bool ControlServer::Start(const std::string& path, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = "Failed to open the control socket " + path + ": " + why;
        return false;
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is >= because the terminating zero must fit too: with the 108 bytes of Linux,
    // a path may have at most 107 characters.
    if (path.size() >= sizeof address.sun_path)
        return fail("the path is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is refused as a non-socket even when it
    // points to a socket.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            return fail("the name is taken by something else");
        if (LiveServerAt(address))
            return fail("another simulator serves it");
        unlink(path.c_str());  // left over from a simulator that ended without cleaning up
    }
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return fail(std::strerror(errno));
    // The mask belongs to the whole process, so it is put back right after bind. Setting it before
    // bind leaves no moment in which other users could open the socket file.
    const mode_t oldMask = umask(077);  // the socket is born private
    const int bound = bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(oldMask);
    if (bound != 0 || listen(m_listenFd, 8) != 0) {
        // The message is taken before close, which may overwrite errno.
        const std::string why = std::strerror(errno);
        close(m_listenFd);
        m_listenFd = -1;
        return fail(why);
    }
    m_path = path;
    m_wakeFd = eventfd(0, EFD_CLOEXEC);
    // The listening socket and m_path are already set at this point, so on this failure the
    // destructor closes the socket and removes the file.
    if (m_wakeFd < 0)
        return fail(std::strerror(errno));
    m_thread = std::thread([this] { Run(); });
    return true;
}

void ControlServer::Run() {
    std::map<int, std::string> clients;  // fd -> bytes received so far
    for (;;) {
        // The list is rebuilt on every turn because clients come and go. Slot 0 is the wake-up
        // descriptor and slot 1 the listener, which is why the client loop below starts at 2.
        std::vector<pollfd> fds{{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        for (const auto& [fd, pending] : clients) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            // One connection is accepted per turn; poll reports the listener again if more are
            // waiting. The new client is not in this turn's list and is first read on the next
            // one.
            const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (!SameUser(fd)) {
                    SendAll(fd, "ERR permission denied: the simulator serves only its own user\n");
                    close(fd);
                } else if (clients.size() >= kMaxClients) {
                    SendAll(fd, "ERR too many connections\n");
                    close(fd);
                } else {
                    clients.emplace(fd, std::string());
                }
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            // A hang-up or an error also sets revents without being asked for; recv then returns 0
            // or fails, and the client is closed below.
            if (fds[i].revents == 0)
                continue;
            const int fd = fds[i].fd;
            std::string& pending = clients[fd];
            char buffer[4096];
            const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            bool keep = n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
            if (n > 0)
                pending.append(buffer, static_cast<std::size_t>(n));
            // One read may hold several commands or part of one: "plug\nsta" runs "plug" and
            // leaves "sta" until the rest arrives.
            for (std::size_t end; keep && (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                SendAll(fd, m_handler(line) + "\n");
            }
            if (keep && pending.size() > kMaxLine) {
                SendAll(fd, "ERR the command line is too long\n");
                keep = false;
            }
            if (!keep) {
                close(fd);
                clients.erase(fd);
            }
        }
    }
    for (const auto& [fd, pending] : clients) close(fd);
}

}  // namespace radiocore
