// Posting to a window of another process found by its title.
#include "platform/ui/window_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include "gui_test_env.h"
#include "platform/ui/window_registry.h"
#include "test_windows.h"

using namespace plat;
using uitest::PumpUntil;

namespace {

QString PeerProgram() {
    return QString::fromLocal8Bit(qgetenv("NETUI_TEST_BIN_DIR")) + QStringLiteral("/window_peer");
}

// Gives each test its own temporary socket folder, which the peer gets as an argument, so that
// both processes meet in the same place.
class WindowSockets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString();
        SetWindowSocketFolder(m_folder);
    }
    // The folder setting outlives the fixture, so it is changed here, before m_dir deletes the
    // directory.
    void TearDown() override { SetWindowSocketFolder({}); }

    // Runs the peer while the GUI thread keeps serving its windows.
    int RunPeer(const QStringList& args) {
        // Puts the mode and the folder in front, so callers pass title, message, wParam and
        // lParam. The result is the peer's exit code: 0 posted, 3 no window, 4 refused.
        QProcess peer;
        peer.start(PeerProgram(),
                   QStringList{QStringLiteral("post"), QString::fromStdString(m_folder)} + args);
        EXPECT_TRUE(peer.waitForStarted());
        // One long wait would keep this thread from serving the window the peer is posting to.
        // Waiting 1 ms at a time between events lets both sides go on, for ten seconds at most.
        EXPECT_TRUE(PumpUntil([&] { return peer.state() == QProcess::NotRunning || peer.waitForFinished(1); },
                              10000));
        return peer.exitCode();
    }

    QTemporaryDir m_dir;
    std::string m_folder;
};

}  // namespace

TEST_F(WindowSockets, AMessagePostedByTitleFromAnotherProcessArrives) {
    uitest::RecordingWnd wnd(u"Airway Guide Test Window");
    // The title differs from the window's in case and must still match. 0x812F is WM_APP (0x8000)
    // plus 0x12F, the 303 expected below.
    EXPECT_EQ(RunPeer({QStringLiteral("airway guide test WINDOW"), QStringLiteral("0x812F"),
                       QStringLiteral("7"), QStringLiteral("-3")}),
              0);
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count() == 1; }));
    const auto got = wnd.Got()[0];
    EXPECT_EQ(got.message, WM_APP + 303);
    EXPECT_EQ(got.wParam, 7u);
    EXPECT_EQ(got.lParam, -3);
}

TEST_F(WindowSockets, SystemMessagesAndUnknownTitlesDoNotCross) {
    uitest::RecordingWnd wnd(u"Guarded Window");
    // The window exists, but 0x111 lies below WM_USER, so the peer finds it and has its post
    // refused: 4 and not 3.
    EXPECT_EQ(RunPeer({QStringLiteral("Guarded Window"), QStringLiteral("0x111"), QStringLiteral("1"),
                       QStringLiteral("0")}),
              4);
    EXPECT_EQ(RunPeer({QStringLiteral("No Such Window"), QStringLiteral("0x8001"), QStringLiteral("0"),
                       QStringLiteral("0")}),
              3);
    uitest::PumpFor(50);
    EXPECT_EQ(wnd.Count(), 0u);
}

TEST_F(WindowSockets, ARetitledWindowListensUnderItsNewTitleOnly) {
    uitest::RecordingWnd wnd(u"Old Title");
    wnd.SetWindowText(u"New Title");
    EXPECT_EQ(RunPeer({QStringLiteral("Old Title"), QStringLiteral("0x8001"), QStringLiteral("0"),
                       QStringLiteral("0")}),
              3);
    EXPECT_EQ(RunPeer({QStringLiteral("New Title"), QStringLiteral("0x8001"), QStringLiteral("0"),
                       QStringLiteral("0")}),
              0);
    // Of the two posts just the one to the new title may arrive.
    EXPECT_TRUE(PumpUntil([&] { return wnd.Count() == 1; }));
}

TEST_F(WindowSockets, AWindowOfAnotherUserIsNeitherFoundNorServesUs) {
    // The peer below is moved to another user id, which takes root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a peer as another user";
    // A folder both users can reach.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
    QProcess peer;
    peer.setChildProcessModifier([] {
        // The group is changed first: once the user id is no longer root, the process may not
        // change it. _exit leaves the forked child without running the exit handlers it copied
        // from this process.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(9);
    });
    peer.start(PeerProgram(), {QStringLiteral("listen"), QString::fromStdString(m_folder),
                               QStringLiteral("Other User Window"), QStringLiteral("5")});
    ASSERT_TRUE(peer.waitForStarted());
    // Waits for the peer's "ready"; before that a failed search could simply mean that its window
    // does not exist yet.
    ASSERT_TRUE(peer.waitForReadyRead(5000)) << peer.readAllStandardError().toStdString();
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready"));

    // Our side checks the listener's user: no handle for it.
    EXPECT_EQ(FindWindow(nullptr, u"Other User Window"), nullptr);
    const std::string path = WindowSocketPath(u"Other User Window");
    EXPECT_FALSE(PostToWindowSocket(path, WM_APP + 1, 0, 0));

    // Its side checks ours: a record sent past our own check is refused unread.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // Connecting is expected to work, since the folder is open to both users; the refusal has to
    // come from the listener afterwards.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::uint32_t rec[6] = {0x314D5750, WM_APP + 1, 0, 0, 0, 0};
    ::send(fd, rec, sizeof rec, MSG_NOSIGNAL);
    char reply = 0;
    // 0 means the connection was closed and -1 that it was reset; a byte received would mean the
    // record had been accepted.
    EXPECT_LE(::recv(fd, &reply, 1, 0), 0);  // closed (or reset) without an acknowledgement
    ::close(fd);

    // The listener prints a line for a message it gets, so 300 ms of silence show that none
    // reached its window.
    EXPECT_FALSE(peer.waitForReadyRead(300));  // nothing arrived there
    peer.kill();
    peer.waitForFinished();
}
