/*
 * Builds a dialog window from its template and runs it modeless or modal. Create and DoModal both
 * go through Build, which makes the window and its controls, then calls DoDataExchange and
 * OnInitDialog before the dialog is shown. Escape, closing and Enter on the default button become
 * WM_COMMAND, and IDOK or IDCANCEL lead to EndDialog unless a handler takes them first. EndDialog
 * stores the result and releases the wait in DoModal: a local event loop on the GUI thread, a
 * condition variable on a worker. m_modalMutex guards the result and the running and ended flags.
 */
#include "platform/ui/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/host_widget.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_thread.h"

namespace plat {

CDialog::CDialog(int templateId, CWnd* parent) : m_templateId(templateId), m_parentWnd(parent) {}

CDialog::~CDialog() {
    // Controls go before the dialog's own window.
    if (GetWidget()) {
        // Qt widgets belong to the GUI thread, so a destructor on a worker hands the window's
        // destruction over.
        if (IsGuiThread())
            DestroyWindow();
        else
            RunOnGuiThread([this] { DestroyWindow(); });
    }
    m_templateControls.clear();
}

QWidget* CDialog::CreateWidget(QWidget* parent) {
    auto* d = new detail::HostWidget<QDialog>(this, detail::HostMode::Custom, parent);
    d->setModal(false);
    return d;
}

bool CDialog::CreateWithoutTemplate(CWnd*) {
    // Template id 0 therefore fails to build unless a derived class overrides this.
    return false;
}

bool CDialog::Create(int templateId, CWnd* parent) {
    m_templateId = templateId;
    m_parentWnd = parent;
    bool ok = false;
    RunOnGuiThread([&] {
        ok = Build(parent);
        if (ok && (GetStyle() & WS_VISIBLE))
            ShowWindow(SW_SHOW);
    });
    return ok;
}

bool CDialog::Build(CWnd* parent) {
    if (GetWidget())
        return false;
    m_templateControls.clear();  // windowless leftovers of an earlier run
    {
        std::lock_guard lock(m_modalMutex);
        // Reset before OnInitDialog runs, because EndDialog may be called from there and its
        // result must survive until DoModal looks at it.
        m_ended = false;
        m_result = 0;
    }
    bool built = false;
    if (m_templateId == 0) {
        built = CreateWithoutTemplate(parent);
    } else if (auto tmpl = FindDialogTemplate(m_templateId)) {
        built = BuildFromTemplate(*tmpl, parent);
    }
    if (!built)
        return false;
    DoDataExchange();
    OnInitDialog();
    // OnInitDialog may have destroyed the window, which counts as a failed build; its return value
    // is not used.
    return GetWidget() != nullptr;
}

bool CDialog::BuildFromTemplate(const DialogTemplate& tmpl, CWnd* parent) {
    const QFont font = TemplateFont(tmpl.fontFace, tmpl.fontPoints);
    // The units must be known before the dialog and its items are mapped to pixels below.
    m_units = DialogBaseUnits(font);
    CreateParams p;
    p.text = tmpl.caption;
    p.style = tmpl.style & ~WS_VISIBLE;  // shown once initialised
    p.exStyle = tmpl.exStyle;
    p.rect = plat::MapDialogRect(m_units, tmpl.rect);
    p.font = font;
    if (!(tmpl.style & WS_CHILD) && parent && parent->GetWidget()) {
        // A popup's template position is relative to its owner's client area.
        POINT origin{0, 0};
        parent->ClientToScreen(&origin);
        p.rect.Offset(origin.x, origin.y);
    }
    if (!CWnd::Create(p, parent))
        return false;
    // Create reads this flag after the build to decide whether to show the dialog; a modal run
    // shows it regardless.
    ModifyStyle(0, tmpl.style & WS_VISIBLE);
    for (const DialogItem& item : tmpl.items) {
        auto control = MakeTemplateControl(item.kind);
        CreateParams cp;
        cp.id = item.id;
        cp.text = item.text;
        cp.style = item.style | WS_CHILD;
        // The item kind overrides the button type in the template's style; the other style bits
        // stay.
        if (item.kind == ControlKind::GroupBox)
            cp.style = (cp.style & ~BS_TYPEMASK) | BS_GROUPBOX;
        cp.exStyle = item.exStyle;
        cp.rect = plat::MapDialogRect(m_units, item.rect);
        // A control that cannot be created is dropped, and the rest of the dialog is still built.
        if (control->Create(cp, this))
            m_templateControls.push_back(std::move(control));
    }
    return true;
}

void CDialog::OnDlgItemReplaced(int, CWnd* old) {
    for (auto it = m_templateControls.begin(); it != m_templateControls.end(); ++it)
        if (it->get() == old) {
            // Erasing the entry deletes the old control, which the dialog owns; a control not in
            // the list is left alone.
            m_templateControls.erase(it);
            return;
        }
}

BOOL CDialog::OnInitDialog() {
    return 1;
}

void CDialog::ShowModal() {
    QWidget* w = GetWidget();
    w->setWindowModality(Qt::ApplicationModal);
    ShowWindow(SW_SHOW);
}

std::intptr_t CDialog::DoModal() {
    {
        std::lock_guard lock(m_modalMutex);
        // A second call during a run returns -1 at once and leaves that run undisturbed.
        if (m_modalRunning)
            return -1;
        m_modalRunning = true;
    }
    bool built = false;
    bool endedEarly = false;
    if (IsGuiThread()) {
        built = Build(m_parentWnd);
        if (built) {
            {
                std::lock_guard lock(m_modalMutex);
                endedEarly = m_ended;
            }
            // An EndDialog during Build found m_loop still null and had nothing to quit, so
            // entering the loop now would wait for an end that has already passed.
            if (!endedEarly) {
                QEventLoop loop;
                m_loop = &loop;
                ShowModal();
                loop.exec(QEventLoop::DialogExec);
                m_loop = nullptr;
            }
            DestroyWindow();
        }
    } else {
        // This call covers only building and showing, so the GUI thread is free to handle input
        // while the worker waits below.
        const bool ran = RunOnGuiThread([&] {
            built = Build(m_parentWnd);
            if (built) {
                std::lock_guard lock(m_modalMutex);
                endedEarly = m_ended;
            }
            if (built && !endedEarly)
                ShowModal();
        });
        if (ran && built) {
            std::unique_lock lock(m_modalMutex);
            // The predicate also covers an end that came before the wait began, and spurious
            // wake-ups.
            m_modalEnded.wait(lock, [this] { return m_ended; });
        }
        if (ran)
            RunOnGuiThread([this] { DestroyWindow(); });
        built = built && ran;
    }
    std::lock_guard lock(m_modalMutex);
    m_modalRunning = false;
    return built ? m_result : -1;
}

void CDialog::EndDialog(int result) {
    {
        std::lock_guard lock(m_modalMutex);
        m_result = result;
        m_ended = true;
    }
    m_modalEnded.notify_all();
    if (GetWidget()) {
        // The window is only unblocked and hidden here; DoModal destroys it once its wait is over.
        GetWidget()->setWindowModality(Qt::NonModal);
        ShowWindow(SW_HIDE);
    }
    if (m_loop)
        m_loop->quit();
}

bool CDialog::IsModalRunning() const {
    std::lock_guard lock(m_modalMutex);
    return m_modalRunning && !m_ended;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class sees the command first, so OnOK and OnCancel run only for what it leaves
    // unhandled.
    if (CWnd::OnCommand(wParam, lParam))
        return 1;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return 1;
        case IDCANCEL:
            OnCancel();
            return 1;
        default:
            return 0;
    }
}

void CDialog::OnClose() {
    // Closing a dialog is its Cancel.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

int CDialog::GetDefID() const {
    // An id set by SetDefID wins, then the first button with the default style, then IDOK.
    if (m_defId)
        return m_defId;
    for (CWnd* c : GetChildren())
        if (dynamic_cast<CButton*>(c) && (c->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return c->GetDlgCtrlID();
    return IDOK;
}

void CDialog::SetDefID(int id) {
    m_defId = id;
    for (CWnd* c : GetChildren())
        if (auto* b = qobject_cast<QPushButton*>(c->GetWidget()))
            b->setDefault(c->GetDlgCtrlID() == id);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case DM_SETDEFID:
            SetDefID(static_cast<int>(wParam));
            return 1;
        case DM_GETDEFID:
            // The low word carries the id and the high word the mark: id 1 gives 0x534B0001.
            return static_cast<LRESULT>(MAKEWPARAM(GetDefID(), 0x534B /* DC_HASDEFID */));
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

RECT CDialog::MapDialogRect(const RECT& dialogUnits) const {
    return plat::MapDialogRect(m_units, dialogUnits);
}

bool CDialog::IsDialogMessage(MSG& msg) {
    if (msg.message != WM_KEYDOWN)
        return false;
    if (msg.wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    cancel ? HwndToLParam(cancel->GetSafeHwnd()) : 0);
        return true;
    }
    if (msg.wParam != VK_RETURN)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus && GetWidget() && GetWidget()->isAncestorOf(focus)) {
        if (qobject_cast<QPlainTextEdit*>(focus))
            return false;  // a multi-line edit keeps its Enter
        // Enter presses the focused button, even when another one is the default.
        if (auto* b = qobject_cast<QAbstractButton*>(focus)) {
            b->click();
            return true;
        }
    }
    const int id = GetDefID();
    CWnd* def = GetDlgItem(id);
    // A disabled default button swallows Enter: the key counts as handled but no command is sent.
    if (def && !def->IsWindowEnabled())
        return true;
    // Without a control of that id the command still goes out, with a zero handle.
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), def ? HwndToLParam(def->GetSafeHwnd()) : 0);
    return true;
}

}  // namespace plat
