/*
 * Presents the adapter simulator as a service manager with one service, so the start-up check can
 * treat it like a real one. Each operation becomes a text line that Send passes over a new local
 * socket connection, and the answer is turned into a service error code. The object itself keeps
 * only which of its two handles are open and the rights asked for; name and state are queried
 * afresh each time. A service must therefore be opened through an open manager before it can be
 * queried or started.
 */
#include "netui/app/simulated_service_client.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QString>

#include "platform/sys/utf16.h"
#include "radiocore/control_socket_path.h"

namespace netui {
namespace {

// Fixed values are enough for one manager and one service; they differ from 0, which means no
// handle.
constexpr plat::SC_HANDLE kManagerHandle = 1;
constexpr plat::SC_HANDLE kServiceHandle = 2;
constexpr int kReplyTimeoutMs = 5000;  // real time: the simulator answers at once

plat::DWORD StateFromName(std::string_view state) {
    if (state == "running")
        return plat::SERVICE_RUNNING;
    if (state == "start-pending")
        return plat::SERVICE_START_PENDING;
    // A state name that is not known counts as stopped.
    return plat::SERVICE_STOPPED;
}

}  // namespace

std::string SimulatorControlSocketPath() {
    // Without a socket path the result is empty, and Send then fails at once without trying to
    // connect.
    return radiocore::ControlSocketPath().value_or(std::string());
}

CSimulatedServiceManager::CSimulatedServiceManager(std::string socketPath)
    : m_socketPath(std::move(socketPath)) {}

// A reply with delivered still false means that no complete answer line came, whatever the reason;
// ok is meaningful only when delivered is true.
CSimulatedServiceManager::Reply CSimulatedServiceManager::Send(const std::string& line) const {
    Reply reply;
    if (m_socketPath.empty())
        return reply;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(m_socketPath));
    if (!socket.waitForConnected(kReplyTimeoutMs))
        return reply;
    socket.write(QByteArray::fromStdString(line + "\n"));
    if (!socket.waitForBytesWritten(kReplyTimeoutMs))
        return reply;
    QByteArray received;
    // The answer may arrive in pieces, so reading goes on until a line end is seen. The timeout
    // applies to each wait, not to the whole answer.
    while (!received.contains('\n')) {
        if (!socket.waitForReadyRead(kReplyTimeoutMs))
            return reply;
        received += socket.readAll();
    }
    // Whatever follows the first line end is ignored.
    std::string text = received.left(received.indexOf('\n')).toStdString();
    reply.delivered = true;
    // The blank is part of the test, so "OKAY" is not taken for success. "OK WSABC running" gives
    // the text "WSABC running", and a bare "OK" gives an empty one.
    if (text == "OK" || text.starts_with("OK ")) {
        reply.ok = true;
        reply.text = text.size() > 3 ? text.substr(3) : std::string();
    } else {
        // An answer in neither form counts as an error and is kept whole as the text.
        reply.text = text.starts_with("ERR ") ? text.substr(4) : text;
    }
    return reply;
}

// Keeps two failures apart: RPC_S_SERVER_UNAVAILABLE when no answer came, and
// ERROR_SERVICE_SPECIFIC_ERROR when the answer was an error or could not be split. Name and state
// are written only on success.
plat::LSTATUS CSimulatedServiceManager::Query(std::string& name, plat::DWORD& state) const {
    const Reply reply = Send("service query");
    if (!reply.delivered)
        return plat::RPC_S_SERVER_UNAVAILABLE;
    if (!reply.ok)
        return plat::ERROR_SERVICE_SPECIFIC_ERROR;
    // "<name> <state>"
    const std::size_t blank = reply.text.rfind(' ');
    // The split is at the last blank, so a name may contain blanks itself: "WSMy Product running"
    // gives "WSMy Product" and "running".
    if (blank == std::string::npos)
        return plat::ERROR_SERVICE_SPECIFIC_ERROR;
    name = reply.text.substr(0, blank);
    state = StateFromName(std::string_view(reply.text).substr(blank + 1));
    return plat::ERROR_SUCCESS;
}

plat::LSTATUS CSimulatedServiceManager::OpenSCManager(plat::DWORD, plat::SC_HANDLE& manager) {
    manager = 0;
    std::string name;
    plat::DWORD state = 0;
    // Only an unreachable simulator fails here. An error answer still opens the manager and shows
    // up in OpenService, which makes the same query.
    if (Query(name, state) == plat::RPC_S_SERVER_UNAVAILABLE)
        return plat::RPC_S_SERVER_UNAVAILABLE;
    m_managerOpen = true;
    manager = kManagerHandle;
    return plat::ERROR_SUCCESS;
}

plat::LSTATUS CSimulatedServiceManager::OpenService(plat::SC_HANDLE manager, std::u16string_view name,
                                                    plat::DWORD access, plat::SC_HANDLE& service) {
    service = 0;
    if (manager != kManagerHandle || !m_managerOpen)
        return plat::ERROR_INVALID_HANDLE;
    std::string simulated;
    plat::DWORD state = 0;
    if (plat::LSTATUS code = Query(simulated, state); code != plat::ERROR_SUCCESS)
        return code;
    // Service names are compared without regard to case, as the service manager does.
    if (!plat::EqualsNoCase(plat::Utf8ToUtf16(simulated), name))
        return plat::ERROR_SERVICE_DOES_NOT_EXIST;
    m_serviceOpen = true;
    // Kept because the later calls check their own right against it, as a real service handle
    // would.
    m_serviceAccess = access;
    service = kServiceHandle;
    return plat::ERROR_SUCCESS;
}

plat::LSTATUS CSimulatedServiceManager::QueryServiceStatus(plat::SC_HANDLE service,
                                                           plat::SERVICE_STATUS& status) {
    if (service != kServiceHandle || !m_serviceOpen)
        return plat::ERROR_INVALID_HANDLE;
    if ((m_serviceAccess & plat::SERVICE_QUERY_STATUS) == 0)
        return plat::ERROR_ACCESS_DENIED;
    std::string name;
    plat::DWORD state = 0;
    if (plat::LSTATUS code = Query(name, state); code != plat::ERROR_SUCCESS)
        return code;
    // Fields other than the current state are reset, since the simulator gives no values for them.
    status = plat::SERVICE_STATUS{};
    status.dwCurrentState = state;
    return plat::ERROR_SUCCESS;
}

plat::LSTATUS CSimulatedServiceManager::StartService(plat::SC_HANDLE service) {
    if (service != kServiceHandle || !m_serviceOpen)
        return plat::ERROR_INVALID_HANDLE;
    if ((m_serviceAccess & plat::SERVICE_START) == 0)
        return plat::ERROR_ACCESS_DENIED;
    std::string name;
    plat::DWORD state = 0;
    if (plat::LSTATUS code = Query(name, state); code != plat::ERROR_SUCCESS)
        return code;
    // Asked before the start request, so a running service yields the code that CheckServiceOnce
    // accepts as a pass.
    if (state == plat::SERVICE_RUNNING)
        return plat::ERROR_SERVICE_ALREADY_RUNNING;
    const Reply reply = Send("service start");
    if (!reply.delivered)
        return plat::RPC_S_SERVER_UNAVAILABLE;
    // Success means that the simulator accepted the request; the caller still has to poll for the
    // running state.
    return reply.ok ? plat::ERROR_SUCCESS : plat::ERROR_SERVICE_SPECIFIC_ERROR;
}

void CSimulatedServiceManager::CloseServiceHandle(plat::SC_HANDLE handle) {
    if (handle == kServiceHandle)
        m_serviceOpen = false;
    // Closing the manager also invalidates the service handle opened through it. Other handle
    // values are ignored.
    if (handle == kManagerHandle)
        m_managerOpen = m_serviceOpen = false;
}

}  // namespace netui
