// Small windows the layer's tests drive.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/wnd.h"

namespace uitest {

// One message as the window procedure got it, together with whether it ran on the GUI thread.
struct Received {
    plat::UINT message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
    bool onGuiThread;
};

// A top-level window that records every message in the WM_APP range.
class RecordingWnd : public plat::CWnd {
public:
    // Creates the window at once and without a parent, so tests can take its handle right after
    // construction.
    explicit RecordingWnd(std::u16string title = u"recording window") {
        plat::CreateParams p;
        p.text = std::move(title);
        p.style = plat::WS_POPUP;
        p.rect = plat::RECT{0, 0, 100, 80};
        Create(p, nullptr);
    }

    // Returns twice the wParam, so that a sender can tell a real answer from a default 0. Messages
    // outside the range, such as those for timers, go on to CWnd.
    plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM w, plat::LPARAM l) override {
        if (message >= plat::WM_USER && message < 0xC000) {
            std::lock_guard lock(m_mutex);
            m_got.push_back(Received{message, w, l, plat::IsGuiThread()});
            return static_cast<plat::LRESULT>(w) * 2;
        }
        return CWnd::WindowProc(message, w, l);
    }

    // Hands out a copy, so callers can walk it without holding the lock.
    std::vector<Received> Got() {
        std::lock_guard lock(m_mutex);
        return m_got;
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_got.size();
    }

private:
    // Guards m_got.
    std::mutex m_mutex;
    std::vector<Received> m_got;
};

}  // namespace uitest
