/*
 * Carries a single window message between processes of one user over a Unix stream socket whose
 * path is derived from the window title. The sender connects, writes one fixed-size record and
 * waits for a one-byte answer. The listener accepts through Qt notifiers, gathers the bytes, posts
 * the message to its target, answers and drops the connection. Both ends must compute the same
 * folder and the same title hash, or they do not meet.
 */
#include "platform/ui/window_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt_convert.h"

namespace plat {
namespace {

constexpr std::uint32_t kMagic = 0x314D5750;  // "PWM1"
constexpr int kReplyTimeoutMs = 2000;

// Sent as raw memory in the machine's own byte order, which is enough because both ends run on the
// same machine. The fields leave no padding: 4 + 4 + 8 + 8 = 24 bytes.
struct Record {
    std::uint32_t magic;
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
};
static_assert(sizeof(Record) == 24);

std::mutex g_folderMutex;
std::string g_folderOverride;

// The user id in the fallback name keeps users apart in the shared /tmp. An empty variable is
// treated like an unset one.
std::string DefaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/plat-windows";
    return "/tmp/plat-windows-" + std::to_string(::getuid());
}

// The kernel supplies the answer, so nothing the peer sends can influence it. A failed query
// counts as another user.
bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The array must also hold the closing zero: with the 108 bytes of Linux, a path of 107
    // characters fits and one of 108 is refused.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Connected socket to a listener of the same user, or -1.
int ConnectTo(const std::string& path) {
    sockaddr_un addr;
    if (!FillAddress(path, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The user check has to follow connect, since there is no peer to ask about before that.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsSameUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool EnsureFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // mkdir reports EEXIST for a plain file of that name too, so stat confirms that it is a
    // folder.
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Affects only paths computed afterwards; an existing listener keeps the path it was built with.
void SetWindowSocketFolder(const std::string& folder) {
    std::lock_guard lock(g_folderMutex);
    g_folderOverride = folder;
}

std::string WindowSocketFolder() {
    std::lock_guard lock(g_folderMutex);
    return g_folderOverride.empty() ? DefaultFolder() : g_folderOverride;
}

std::string WindowSocketPath(std::u16string_view title) {
    // Lower case comes before the hash, so "Setup" and "SETUP" lead to one path. Keeping 32 hex
    // digits, half of the SHA-256, helps the path fit into sun_path, and no character of the
    // title, such as a slash, reaches the file name.
    const QByteArray key = ToQString(title).toLower().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return WindowSocketFolder() + "/" + hash.toStdString() + ".sock";
}

// Connecting and closing is enough. The listener reads an end of stream and drops the connection
// without posting anything.
bool ProbeWindowSocket(const std::string& path) {
    const int fd = ConnectTo(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool PostToWindowSocket(const std::string& path, UINT message, WPARAM wParam, LPARAM lParam) {
    const int fd = ConnectTo(path);
    if (fd < 0)
        return false;
    const Record rec{kMagic, message, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam)};
    // MSG_NOSIGNAL turns a peer that has already closed into a failed send instead of a SIGPIPE,
    // which would end the process by default.
    bool ok = ::send(fd, &rec, sizeof rec, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof rec);
    if (ok) {
        pollfd p{fd, POLLIN, 0};
        char reply = 0;
        // Only a byte of 1 is success; a timeout, a closed connection and a refusal (0) all give
        // false.
        ok = ::poll(&p, 1, kReplyTimeoutMs) == 1 && ::recv(fd, &reply, 1, 0) == 1 && reply == 1;
    }
    ::close(fd);
    return ok;
}

struct WindowSocketListener::Impl {
    struct Connection {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        std::vector<char> data;
    };

    HWND target = nullptr;
    std::string path;
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> acceptNotifier;
    // unique_ptr keeps the address of each Connection fixed while the vector grows; the notifier
    // lambdas hold that address.
    std::vector<std::unique_ptr<Connection>> connections;

    // Every failure leaves listenFd at -1, which is what IsListening reads.
    bool Listen() {
        if (!EnsureFolder(WindowSocketFolder()))
            return false;
        sockaddr_un addr;
        if (!FillAddress(path, addr))
            return false;
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listenFd < 0)
            return false;
        // The conditions in the inner test run left to right: another error, or a probe that is
        // answered, stops before the unlink, so a live window's file is not removed.
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            // A live window of the same title keeps its socket; a dead one left a stale file.
            if (errno != EADDRINUSE || ProbeWindowSocket(path) || ::unlink(path.c_str()) != 0 ||
                ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                ::close(listenFd);
                listenFd = -1;
                return false;
            }
        }
        ::chmod(path.c_str(), 0600);
        if (::listen(listenFd, 8) != 0) {
            Close();
            return false;
        }
        acceptNotifier = std::make_unique<QSocketNotifier>(listenFd, QSocketNotifier::Read);
        // The notifier is its own context object, so destroying it also ends the connection that
        // holds this.
        QObject::connect(acceptNotifier.get(), &QSocketNotifier::activated, acceptNotifier.get(),
                         [this] { Accept(); });
        return true;
    }

    void Accept() {
        // Takes all waiting connections in one go; the non-blocking accept fails once the queue is
        // empty, and that ends the loop.
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            if (!PeerIsSameUser(fd)) {
                ReportProblem("refused a window message from another user");
                ::close(fd);
                continue;
            }
            auto conn = std::make_unique<Connection>();
            conn->fd = fd;
            conn->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            Connection* raw = conn.get();
            QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, raw->notifier.get(),
                             [this, raw] { Read(raw); });
            // The notifier fires from the event loop only, so the connection is in the vector
            // before Read or Drop needs it.
            connections.push_back(std::move(conn));
        }
    }

    void Read(Connection* conn) {
        char buf[sizeof(Record)];
        // Asks only for what is still missing: after 10 bytes at most 14 more, so data does not
        // grow past one record.
        const ssize_t n = ::recv(conn->fd, buf, sizeof buf - conn->data.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            Drop(conn);
            return;
        }
        conn->data.insert(conn->data.end(), buf, buf + n);
        if (conn->data.size() < sizeof(Record))
            return;
        Record rec;
        std::memcpy(&rec, conn->data.data(), sizeof rec);
        // System messages may carry pointers; only application messages cross processes.
        const bool accepted =
            rec.magic == kMagic && (rec.message >= WM_USER || rec.message == kRemoteShowMessage);
        if (accepted)
            PostMessage(target, rec.message, static_cast<WPARAM>(rec.wParam),
                        static_cast<LPARAM>(rec.lParam));
        else
            ReportProblem("refused a window message from another process: not an application message");
        // The byte says that the message was accepted for posting, not that the window has handled
        // it.
        const char reply = accepted ? 1 : 0;
        [[maybe_unused]] ssize_t w = ::send(conn->fd, &reply, 1, MSG_NOSIGNAL);
        Drop(conn);
    }

    // Destroys the Connection as well, so conn must not be used after this returns.
    void Drop(Connection* conn) {
        // Called from the notifier's own signal: it goes away once the signal has returned.
        conn->notifier->setEnabled(false);
        // Left in the unique_ptr, the notifier would be destroyed by the erase below, in the
        // middle of its own signal.
        conn->notifier.release()->deleteLater();
        ::close(conn->fd);
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if (it->get() == conn) {
                connections.erase(it);
                break;
            }
    }

    void Close() {
        connections.clear();
        // The notifier goes before the descriptor is closed, so that Qt does not watch a closed
        // one. The unlink depends on listenFd, so a listener that failed to bind leaves the other
        // window's file alone.
        acceptNotifier.reset();
        if (listenFd >= 0) {
            ::close(listenFd);
            listenFd = -1;
            ::unlink(path.c_str());
        }
    }
};

WindowSocketListener::WindowSocketListener(HWND target, std::u16string_view title)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->target = target;
    m_impl->path = WindowSocketPath(title);
    m_impl->Listen();
}

WindowSocketListener::~WindowSocketListener() {
    // Close only discards the connection objects, so their descriptors are closed here first, each
    // after its notifier.
    for (auto& c : m_impl->connections) {
        c->notifier.reset();
        ::close(c->fd);
    }
    m_impl->connections.clear();
    m_impl->Close();
}

bool WindowSocketListener::IsListening() const {
    return m_impl->listenFd >= 0;
}

}  // namespace plat
