// The glue between a CWnd and its Qt widget (internal to the layer and its controls).
//
// HostWidget<Base> is a Qt widget that reports to its window object. In custom mode it paints
// through the window's OnEraseBkgnd/OnPaint and turns mouse and key input into messages; in native
// mode the Qt widget keeps its own painting and input and only takes its colours from WM_CTLCOLOR.
#pragma once

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "platform/ui/wnd.h"

namespace plat::detail {

enum class HostMode { Custom, Native };

void PaintWindow(CWnd* owner, QWidget* widget);
void ApplyCtlColorPalette(CWnd* owner, QWidget* widget);
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
WPARAM VirtualKeyFromQt(int key);
void InstallApplicationFilter();
// Starts moving the top-level window of `widget` with the mouse, as a press on a caption would.
void BeginCaptionDrag(QWidget* widget);
// How deep the GUI thread is inside a window widget's event handling; a widget ended while it
// handles an event is deleted once the event is over.
int WidgetEventDepth();
struct WidgetEventScope {
    WidgetEventScope();
    ~WidgetEventScope();
    WidgetEventScope(const WidgetEventScope&) = delete;
    WidgetEventScope& operator=(const WidgetEventScope&) = delete;
};

// The owner link every window widget carries, whatever its Qt base.
class HostLink {
public:
    explicit HostLink(CWnd* owner) : m_owner(owner) {}
    virtual ~HostLink() = default;
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;
    void Detach() { m_owner = nullptr; }
    CWnd* Owner() const { return m_owner; }

protected:
    CWnd* m_owner;
};

template <class Base>
class HostWidget : public Base, public HostLink {
public:
    template <class... Args>
    HostWidget(CWnd* owner, HostMode mode, Args&&... args)
        : Base(std::forward<Args>(args)...), HostLink(owner), m_mode(mode) {
        if (mode == HostMode::Custom)
            this->setMouseTracking(true);
        m_hoverTimer.setSingleShot(true);
        m_hoverTimer.setInterval(400);
        QObject::connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
            if (m_owner && m_owner->HoverTracked()) {
                const QPoint p = this->mapFromGlobal(QCursor::pos());
                Send(WM_MOUSEHOVER, 0, MAKELPARAM(p.x(), p.y()));
            }
        });
    }

protected:
    LRESULT Send(UINT message, WPARAM w, LPARAM l) {
        return m_owner ? m_owner->WindowProc(message, w, l) : 0;
    }
    bool Custom() const { return m_owner && m_mode == HostMode::Custom; }
    LPARAM PosParam(const QMouseEvent* e) const {
        const QPoint p = e->position().toPoint();
        return MAKELPARAM(p.x(), p.y());
    }

    bool event(QEvent* e) override {
        WidgetEventScope scope;
        return Base::event(e);
    }

    void paintEvent(QPaintEvent* e) override {
        if (Custom()) {
            PaintWindow(m_owner, this);
            return;
        }
        if (m_owner)
            ApplyCtlColorPalette(m_owner, this);
        Base::paintEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (!Custom())
            return Base::mousePressEvent(e);
        const WPARAM flags = MouseKeyFlags(e->buttons(), e->modifiers());
        if (e->button() == Qt::LeftButton)
            Send(WM_LBUTTONDOWN, flags, PosParam(e));
        else if (e->button() == Qt::RightButton)
            Send(WM_RBUTTONDOWN, flags, PosParam(e));
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!Custom())
            return Base::mouseReleaseEvent(e);
        const WPARAM flags = MouseKeyFlags(e->buttons(), e->modifiers());
        if (e->button() == Qt::LeftButton)
            Send(WM_LBUTTONUP, flags, PosParam(e));
        else if (e->button() == Qt::RightButton)
            Send(WM_RBUTTONUP, flags, PosParam(e));
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!Custom())
            return Base::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton)
            Send(WM_LBUTTONDBLCLK, MouseKeyFlags(e->buttons(), e->modifiers()), PosParam(e));
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!Custom())
            return Base::mouseMoveEvent(e);
        if (m_owner->HoverTracked())
            m_hoverTimer.start();
        Send(WM_MOUSEMOVE, MouseKeyFlags(e->buttons(), e->modifiers()), PosParam(e));
    }

    void leaveEvent(QEvent* e) override {
        m_hoverTimer.stop();
        if (m_owner && m_owner->LeaveTracked()) {
            m_owner->ClearTracking();
            Send(WM_MOUSELEAVE, 0, 0);
            return;
        }
        Base::leaveEvent(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (!Custom())
            return Base::keyPressEvent(e);
        const WPARAM vk = VirtualKeyFromQt(e->key());
        if (vk)
            Send(WM_KEYDOWN, vk, 0);
        else
            Base::keyPressEvent(e);
    }

    void showEvent(QShowEvent* e) override {
        Base::showEvent(e);
        if (!e->spontaneous())
            Send(WM_SHOWWINDOW, 1, 0);
    }

    void hideEvent(QHideEvent* e) override {
        Base::hideEvent(e);
        if (!e->spontaneous())
            Send(WM_SHOWWINDOW, 0, 0);
    }

    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        Send(WM_SIZE, 0, MAKELPARAM(e->size().width(), e->size().height()));
    }

    void closeEvent(QCloseEvent* e) override {
        if (!m_owner)
            return Base::closeEvent(e);
        e->ignore();  // the window decides in its WM_CLOSE handler
        Send(WM_CLOSE, 0, 0);
    }

    void changeEvent(QEvent* e) override {
        Base::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && this->isWindow())
            Send(WM_ACTIVATE, this->isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
    }

private:
    HostMode m_mode;
    QTimer m_hoverTimer;
};

}  // namespace plat::detail
