// A plain main window that stands in until the program's real main window exists: it carries the
// main window's title, starts hidden, and answers the messages of start-up and of further
// instances, so the single-instance protocol works end to end.
#pragma once

#include <atomic>

#include "netui/app/main_window_host.h"
#include "platform/ui/dialog.h"

namespace netui {

class CPlainMainWindow final : public plat::CDialog, public IAppMainWindow {
public:
    explicit CPlainMainWindow(MainWindowReady onReady);

    plat::HWND Handle() const override { return GetSafeHwnd(); }
    bool IsWizardRunning() const override { return m_bWizardRunning.load() != 0; }
    std::intptr_t RunModal() override { return DoModal(); }

    plat::BOOL OnInitDialog() override;

protected:
    bool CreateWithoutTemplate(plat::CWnd* parent) override;
    void OnTimer(plat::UINT_PTR id) override;

private:
    plat::LRESULT OnExit(plat::WPARAM, plat::LPARAM);
    plat::LRESULT OnSetCloseEvent(plat::WPARAM, plat::LPARAM);
    plat::LRESULT OnShowFromInstance(plat::WPARAM, plat::LPARAM);
    // Reads the value a further instance stored and logs it.
    void LogHandedOverValue(const char16_t* valueName);

    MainWindowReady m_onReady;
    std::atomic<int> m_bWizardRunning{0};  // this window has no wizard
};

}  // namespace netui
