// CDialog: a window built from a dialog template, run modeless (Create) or modal (DoModal).
//
// DoModal may be called from any thread. The dialog is always built and shown on the GUI thread;
// a worker thread that asks for it waits until the dialog ends and then gets its result, so "a modal
// page on the wizard thread" blocks that thread, not the GUI. Called on the GUI thread, DoModal
// runs a local event loop, as a modal dialog must there.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/wnd.h"

class QEventLoop;

namespace plat {

class CDialog : public CWnd {
public:
    explicit CDialog(int templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless: builds the dialog as a child or popup of `parent` (GUI thread, or handed to it).
    bool Create(int templateId, CWnd* parent = nullptr);
    using CWnd::Create;

    // Modal run; returns the EndDialog result, or -1 when the dialog could not be built.
    std::intptr_t DoModal();
    // Ends a modal run with `result` (a modeless dialog is hidden).
    void EndDialog(int result);
    bool IsModalRunning() const;

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange() {}
    virtual void OnOK();
    virtual void OnCancel();

    int GetDefID() const;
    void SetDefID(int id);

    int TemplateId() const { return m_templateId; }
    const DialogUnits& Units() const { return m_units; }
    RECT MapDialogRect(const RECT& dialogUnits) const;

    std::u16string ClassName() const override { return kDialogClassName; }
    UINT CtlColorType() const override { return CTLCOLOR_DLG; }
    bool IsDialogMessage(MSG& msg) override;

protected:
    // A dialog without a template (a message box) builds its window here.
    virtual bool CreateWithoutTemplate(CWnd* parent);
    QWidget* CreateWidget(QWidget* parent) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDlgItemReplaced(int id, CWnd* old) override;

private:
    bool Build(CWnd* parent);
    bool BuildFromTemplate(const DialogTemplate& tmpl, CWnd* parent);
    void ShowModal();

    int m_templateId;
    CWnd* m_parentWnd;
    DialogUnits m_units;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
    int m_defId = 0;
    QEventLoop* m_loop = nullptr;  // GUI-thread modal run

    mutable std::mutex m_modalMutex;
    std::condition_variable m_modalEnded;
    bool m_modalRunning = false;
    bool m_ended = false;
    int m_result = 0;
};

}  // namespace plat
