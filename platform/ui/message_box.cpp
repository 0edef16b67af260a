/*
 * Answers a message box either from a queue filled ahead of time or by running a modal dialog
 * built around a QMessageBox. MessageBox tries the queue first and otherwise runs MessageBoxWnd
 * through DoModal, which yields the value passed to EndDialog. That value comes from a clicked
 * button or from the IDCANCEL command. ButtonsFor ties both paths together, as it decides which
 * buttons are created and whether the box has a Cancel.
 */
#include "platform/ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <mutex>

#include "platform/ui/dialog.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/window_registry.h"

namespace plat {
namespace {

// Guards both the queued answers and the record, so taking an answer and recording its box happen
// as one step.
std::mutex g_answersMutex;
std::deque<int> g_answers;
std::vector<MessageBoxRecord> g_answered;

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int result;
};

// Order matters: the position in the list decides which button MB_DEFBUTTON2 picks. The placement
// on screen is up to QMessageBox. MB_OK and unlisted types get a single OK.
std::vector<ButtonSpec> ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default:
            return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconFor(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Keeps its own copies of the strings and holds the owner as a handle, which is looked up only
// when the box is created.
class MessageBoxWnd : public CDialog {
public:
    MessageBoxWnd(std::u16string_view text, std::u16string_view caption, UINT type, HWND owner)
        : m_text(text), m_caption(caption), m_type(type), m_owner(owner) {}

protected:
    bool CreateWithoutTemplate(CWnd*) override {
        CWnd* parent = CWnd::FromHandle(m_owner);  // GUI thread: the owner may be gone by now
        // The owner may be a control inside a window; the box is attached to the top-level window
        // around it. With no owner found it is created without a parent.
        if (parent)
            parent = parent->GetTopLevelParent();
        CreateParams p;
        p.text = m_caption;
        p.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        if (m_type & MB_TOPMOST)
            p.exStyle |= WS_EX_TOPMOST;
        // The QMessageBox exists only after Create has succeeded, so text, icon and buttons are
        // filled in afterwards.
        if (!CWnd::Create(p, parent))
            return false;
        auto* box = qobject_cast<QMessageBox*>(GetWidget());
        box->setText(ToQString(m_text));
        box->setIcon(IconFor(m_type));
        const auto buttons = ButtonsFor(m_type);
        for (size_t i = 0; i < buttons.size(); ++i) {
            QPushButton* b = box->addButton(buttons[i].button);
            // Copied for the click handler, because the button list is local and gone by then.
            const int result = buttons[i].result;
            QObject::connect(b, &QAbstractButton::clicked, Context(), [this, result] { EndDialog(result); });
            // Picks the second button with MB_DEFBUTTON2, else the first: MB_YESNO | MB_DEFBUTTON2
            // makes No the default, plain MB_YESNO makes it Yes.
            if (i == ((m_type & MB_DEFBUTTON2) ? 1u : 0u)) {
                box->setDefaultButton(b);
                b->setFocus();
            }
        }
        // The size must be settled before centring, or the position would be worked out from the
        // size without its contents.
        box->adjustSize();
        CenterWindow();
        return true;
    }

    // CreateWithoutTemplate casts the widget back to QMessageBox, so this must keep returning one.
    QWidget* CreateWidget(QWidget* parent) override {
        auto* box = new detail::HostWidget<QMessageBox>(this, detail::HostMode::Native, parent);
        return box;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        // Escape: Cancel where there is one; an OK-only box takes it as OK.
        if (LOWORD(wParam) != IDCANCEL)
            return 0;
        const auto buttons = ButtonsFor(m_type);
        for (const auto& b : buttons)
            if (b.result == IDCANCEL) {
                EndDialog(IDCANCEL);
                return 1;
            }
        // A box with neither Cancel nor a lone OK, such as MB_YESNO, stays open: the command
        // counts as handled but nothing ends the dialog, so the user has to pick a button.
        if ((m_type & MB_TYPEMASK) == MB_OK)
            EndDialog(IDOK);
        return 1;
    }

private:
    std::u16string m_text;
    std::u16string m_caption;
    UINT m_type;
    HWND m_owner;
};

}  // namespace

int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    {
        // The lock is held only for the queue. Keeping it while the box is shown would block other
        // threads' boxes and SetNextAnswer until the user replied.
        std::lock_guard lock(g_answersMutex);
        if (!g_answers.empty()) {
            const int answer = g_answers.front();
            g_answers.pop_front();
            g_answered.push_back(
                MessageBoxRecord{std::u16string(text), std::u16string(caption), type, answer});
            return answer;
        }
    }
    // An owner for which RemoteSocketPath gives a result is replaced by null, and the box then has
    // no parent.
    MessageBoxWnd box(text, caption, type, detail::RemoteSocketPath(owner) ? nullptr : owner);
    const std::intptr_t result = box.DoModal();
    // A negative dialog result becomes 0, the value MessageBoxW uses for failure.
    return result < 0 ? 0 : static_cast<int>(result);
}

// Answers are used in the order they were queued: after IDYES and then IDNO, the first box returns
// IDYES and the second IDNO.
void MessageBoxAnswers::SetNextAnswer(int answer) {
    std::lock_guard lock(g_answersMutex);
    g_answers.push_back(answer);
}

void MessageBoxAnswers::Reset() {
    std::lock_guard lock(g_answersMutex);
    g_answers.clear();
    g_answered.clear();
}

// Returns a copy made under the lock, so the caller can go through it while other threads add
// records.
std::vector<MessageBoxRecord> MessageBoxAnswers::Answered() {
    std::lock_guard lock(g_answersMutex);
    return g_answered;
}

}  // namespace plat
