/*
 * Creates the Qt widget that fits a button's style bits and translates between the two sides: Qt
 * clicks become BN_CLICKED for the parent, while text, check and pushed state go to or come from
 * the widget. The methods find the widget by qobject_cast, so a group box, which is no
 * QAbstractButton, takes a title but ignores checks and clicks. Owner-drawn buttons use a subclass
 * that paints through DrawItem and sends mouse messages ahead of Qt's own handling.
 */
#include "platform/ui/button_ctrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"

namespace plat {
namespace {

using detail::HostMode;
using detail::HostWidget;

constexpr UINT kStatePushed = 0x4;  // BST_PUSHED
constexpr UINT kStateFocus = 0x8;   // BST_FOCUS

// An owner-drawn button: Qt's button logic (press, release, click, keyboard), drawn by the
// window's DrawItem, with mouse moves and presses also reported as messages for hover effects.
class OwnerDrawButton : public HostWidget<QPushButton> {
public:
    OwnerDrawButton(CButton* owner, QWidget* parent)
        : HostWidget(owner, HostMode::Native, parent), m_button(owner) {
        // Without tracking, Qt reports moves only while a mouse button is held, and hovering would
        // go unnoticed.
        setMouseTracking(true);
        setAutoDefault(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_button || !Owner())
            return;
        QPainter painter(this);
        UINT state = 0;
        if (isDown())
            state |= ODS_SELECTED;
        if (hasFocus())
            state |= ODS_FOCUS;
        if (!isEnabled())
            state |= ODS_DISABLED;
        DrawItemInfo info{painter, RECT{0, 0, width(), height()}, state, m_button->GetDlgCtrlID()};
        m_button->DrawItem(info);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // The message goes first and its handler may end the owner, so Owner() is asked again
        // before Qt continues. The press and release handlers keep the same order.
        Send(WM_MOUSEMOVE, detail::MouseKeyFlags(e->buttons(), e->modifiers()), PosParam(e));
        if (Owner())
            QPushButton::mouseMoveEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        SendLeftButton(WM_LBUTTONDOWN, e);
        if (Owner())
            QPushButton::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Sent before the base class emits clicked(), so WM_LBUTTONUP precedes BN_CLICKED.
        SendLeftButton(WM_LBUTTONUP, e);
        if (Owner())
            QPushButton::mouseReleaseEvent(e);
    }

private:
    void SendLeftButton(UINT message, const QMouseEvent* e) {
        if (e->button() == Qt::LeftButton)
            Send(message, detail::MouseKeyFlags(e->buttons(), e->modifiers()), PosParam(e));
    }

    CButton* m_button;
};

}  // namespace

QWidget* CButton::CreateWidget(QWidget* parent) {
    switch (GetStyle() & BS_TYPEMASK) {
        case BS_OWNERDRAW:
            return new OwnerDrawButton(this, parent);
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return new HostWidget<QCheckBox>(this, HostMode::Native, parent);
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return new HostWidget<QRadioButton>(this, HostMode::Native, parent);
        case BS_GROUPBOX: {
            auto* box = new HostWidget<QGroupBox>(this, HostMode::Native, parent);
            // Lets the mouse reach sibling controls that the box's rectangle covers.
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            return box;
        }
        default: {
            auto* b = new HostWidget<QPushButton>(this, HostMode::Native, parent);
            b->setAutoDefault(false);
            b->setDefault((GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return b;
        }
    }
}

void CButton::OnCreate() {
    // Context() is the receiver, so the connection ends with that object. clicked() comes from the
    // user or from click(), not from setChecked(), so SetCheck sends no notification.
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        QObject::connect(b, &QAbstractButton::clicked, Context(), [this] { NotifyClicked(); });
}

void CButton::NotifyClicked() {
    NotifyParent(BN_CLICKED);
}

void CButton::ApplyWindowText() {
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        b->setText(ToQString(m_text));
    else if (auto* g = qobject_cast<QGroupBox*>(GetWidget()))
        g->setTitle(ToQString(m_text));
    CWnd::ApplyWindowText();
}

int CButton::GetCheck() const {
    auto* b = qobject_cast<QAbstractButton*>(GetWidget());
    return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    // Any value other than BST_CHECKED clears the check.
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()); b && b->isCheckable())
        b->setChecked(check == BST_CHECKED);
}

UINT CButton::GetState() const {
    // The check value sits below the flag bits, so a checked button with focus gives 1 | 8 = 9.
    UINT s = static_cast<UINT>(GetCheck());
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
        if (b->isDown())
            s |= kStatePushed;
        if (b->hasFocus())
            s |= kStateFocus;
    }
    return s;
}

void CButton::Click() {
    // Takes the same route as a user's click, including the notification; Qt ignores it while the
    // button is disabled.
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        b->click();
}

void CButton::DrawItem(DrawItemInfo& info) {
    // A plain owner-drawn button without a look of its own: a push-button face with its text.
    QWidget* w = GetWidget();
    QStyleOptionButton opt;
    // Fills in the enabled and focus state but also the rectangle, so `rect` is set afterwards.
    // The pressed look is not part of it and comes from `info.state`.
    opt.initFrom(w);
    opt.rect = ToQRect(info.rect);
    opt.text = ToQString(m_text);
    if (info.state & ODS_SELECTED)
        opt.state |= QStyle::State_Sunken;
    w->style()->drawControl(QStyle::CE_PushButton, &opt, &info.painter, w);
}

}  // namespace plat
