// A second process for the cross-process window tests.
//   window_peer post FOLDER TITLE MESSAGE WPARAM LPARAM  -> 0 posted, 3 no window, 4 refused
//   window_peer listen FOLDER TITLE SECONDS               -> prints "ready", then "got M W L" and 0
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/messages.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_socket.h"
#include "platform/ui/wnd.h"

namespace {

// Prints the first message at or above WM_USER and ends the program with code 0; lower ones are
// handled by CWnd as usual.
class Listener : public plat::CWnd {
protected:
    plat::LRESULT WindowProc(plat::UINT m, plat::WPARAM w, plat::LPARAM l) override {
        if (m >= plat::WM_USER) {
            std::printf("got %u %llu %lld\n", m, static_cast<unsigned long long>(w),
                        static_cast<long long>(l));
            // Output to a pipe is buffered, so without the flush a parent would not see the line
            // until the process exits.
            std::fflush(stdout);
            QApplication::exit(0);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

}  // namespace

// Exit codes beyond those listed above: 2 for wrong arguments, 5 when the listening time runs out,
// 6 when the window cannot be created.
int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const std::string mode = argv[1];
    // Set before either mode looks for a window or creates one.
    plat::SetWindowSocketFolder(argv[2]);
    const std::u16string title = QString::fromUtf8(argv[3]).toStdU16String();
    if (mode == "post" && argc == 7) {
        const plat::HWND h = plat::FindWindow(nullptr, title);
        if (!h)
            return 3;
        // Base 0 accepts hexadecimal as well as decimal, so 0x812F and 7 both work.
        return plat::PostMessage(h, static_cast<plat::UINT>(std::strtoul(argv[4], nullptr, 0)),
                                 std::strtoull(argv[5], nullptr, 0), std::strtoll(argv[6], nullptr, 0))
                   ? 0
                   : 4;
    }
    if (mode == "listen" && argc == 5) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        Listener wnd;
        plat::CreateParams p;
        p.text = title;
        p.style = plat::WS_POPUP;
        if (!wnd.Create(p, nullptr))
            return 6;
        // Printed once the window exists, so a parent that has read this line can start looking
        // for it.
        std::printf("ready\n");
        std::fflush(stdout);
        QTimer::singleShot(std::atoi(argv[4]) * 1000, &app, [] { QApplication::exit(5); });
        return app.exec();
    }
    return 2;
}
