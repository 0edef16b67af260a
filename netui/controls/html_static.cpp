/*
 * Shows the window text as laid-out markup and reacts to the mouse on its links. Painting, hover
 * and clicks all take their positions from LayoutNow, which rebuilds the cached layout when
 * m_layoutValid is false; a setter that changes what the layout holds must clear that flag. A
 * click on a link goes through GotoURL, either to the command table or to the opener.
 */
#include "netui/controls/html_static.h"

#include <QDesktopServices>
#include <QFontInfo>
#include <QPainter>
#include <QUrl>
#include <QWidget>
#include <mutex>

#include "netui/controls/named_colors.h"
#include "platform/ui/cursor.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/window_registry.h"

using namespace plat;

namespace {

// Stored as a tagged index and resolved when drawn, so the control follows a change of the system
// colours.
constexpr COLORREF kSysWindow = CXNamedColors::kSystemBit | COLOR_WINDOW;
constexpr COLORREF kSysWindowText = CXNamedColors::kSystemBit | COLOR_WINDOWTEXT;

std::mutex g_openerMutex;
CXHTMLStatic::UrlOpener& Opener() {
    static CXHTMLStatic::UrlOpener opener;
    return opener;
}

// Takes at most one quote off each end, independently of the other. The second test for empty
// covers a text that was a single quote.
std::u16string StripQuotes(std::u16string s) {
    if (!s.empty() && s.front() == u'"')
        s.erase(0, 1);
    if (!s.empty() && s.back() == u'"')
        s.pop_back();
    return s;
}

}  // namespace

CXHTMLStatic::CXHTMLStatic() : m_bkColor(kSysWindow), m_textColor(kSysWindowText) {}

CXHTMLStatic::~CXHTMLStatic() {
    Reset();
    DestroyWindow();
}

void CXHTMLStatic::SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(g_openerMutex);
    Opener() = std::move(opener);
}

void CXHTMLStatic::AdjustSubclassParams(CreateParams& params) {
    // Without SS_NOTIFY a static control gets no mouse clicks from the system, and links would be
    // dead.
    params.style |= SS_NOTIFY;
}

void CXHTMLStatic::OnCreate() {
    ModifyStyle(0, SS_NOTIFY);
    // Qt otherwise reports moves only while a button is held, and the hand cursor would not
    // appear.
    GetWidget()->setMouseTracking(true);
}

// The layout stays valid, because the background is filled separately in OnPaint; the text colour
// is stored in the runs, so SetTextColor has to drop it. The old value may be a tagged system
// colour and can be passed back as it is.
COLORREF CXHTMLStatic::SetBkColor(COLORREF color) {
    const COLORREF old = m_bkColor;
    m_bkColor = color;
    Invalidate();
    return old;
}

COLORREF CXHTMLStatic::SetBkColor(std::u16string_view colorText) {
    return SetBkColor(CXNamedColors::Parse(colorText));
}

COLORREF CXHTMLStatic::SetTextColor(COLORREF color) {
    const COLORREF old = m_textColor;
    m_textColor = color;
    m_layoutValid = false;
    Invalidate();
    return old;
}

COLORREF CXHTMLStatic::SetTextColor(std::u16string_view colorText) {
    return SetTextColor(CXNamedColors::Parse(colorText));
}

void CXHTMLStatic::SetMargins(int left, int right) {
    m_leftMargin = std::max(left, 0);
    m_rightMargin = std::max(right, 0);
    m_layoutValid = false;
    Invalidate();
}

void CXHTMLStatic::SetHtmlFont(const QFont& font) {
    m_font = font;
    m_layoutValid = false;
    Invalidate();
}

void CXHTMLStatic::SetAppCommands(const AppCommand* commands, int count) {
    // The pointer and the count are cleared together, so the loop in RunAppCommand does not touch
    // a null table.
    m_commands = count > 0 ? commands : nullptr;
    m_commandCount = m_commands ? count : 0;
}

void CXHTMLStatic::EnableTooltip(bool enable, std::u16string_view text) {
    m_tooltip = enable;
    if (GetWidget())
        GetWidget()->setToolTip(enable ? ToQString(text) : QString());
}

void CXHTMLStatic::Reset() {
    m_bkColor = kSysWindow;
    m_textColor = kSysWindowText;
    m_leftMargin = m_rightMargin = 0;
    m_commands = nullptr;
    m_commandCount = 0;
    m_layout = xhtml::Layout{};
    m_layoutValid = false;
}

void CXHTMLStatic::ApplyWindowText() {
    m_layoutValid = false;
    CStatic::ApplyWindowText();
}

xhtml::Options CXHTMLStatic::LayoutOptions() const {
    xhtml::Options o;
    o.font = m_font.value_or(GetFont());
    // A font set in points reports no pixel size, but the layout engine calculates in pixels.
    if (o.font.pixelSize() <= 0)
        o.font.setPixelSize(QFontInfo(o.font).pixelSize());
    o.text = ToQColor(CXNamedColors::Resolve(m_textColor));
    RECT rc;
    GetClientRect(&rc);
    // Margins wider than the control leave a width of 1: 100 less 60 and 60 would be -20.
    o.area = QRect(rc.left + m_leftMargin, rc.top, std::max(rc.Width() - m_leftMargin - m_rightMargin, 1),
                   rc.Height());
    return o;
}

const xhtml::Layout& CXHTMLStatic::LayoutNow() {
    if (!m_layoutValid) {
        m_layout = xhtml::LayoutHtml(ToQString(m_text), LayoutOptions());
        m_layoutValid = true;
    }
    return m_layout;
}

void CXHTMLStatic::OnPaint(QPainter& painter) {
    m_layoutValid = false;  // the size or the fonts may have changed since
    if (!(GetExStyle() & WS_EX_TRANSPARENT)) {
        RECT rc;
        GetClientRect(&rc);
        painter.fillRect(ToQRect(rc), ToQColor(CXNamedColors::Resolve(m_bkColor)));
    }
    xhtml::Paint(painter, LayoutNow());
}

LRESULT CXHTMLStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PRINT && lParam) {
        // wParam carries the painter to draw into.
        OnPaint(*reinterpret_cast<QPainter*>(wParam));
        return 0;
    }
    return CStatic::DefWindowProc(message, wParam, lParam);
}

void CXHTMLStatic::OnMouseMove(UINT, POINT point) {
    const bool over = LayoutNow().LinkAt(ToQPoint(point)) >= 0;
    // Acts on a change only, so moving within a link does not set the cursor again.
    if (over == m_overLink)
        return;
    m_overLink = over;
    if (over) {
        SetWindowCursor(LoadStandardCursor(StdCursor::Hand));
        TrackMouseLeave();
    } else {
        UnsetWindowCursor();
    }
}

void CXHTMLStatic::OnMouseLeave() {
    m_overLink = false;
    UnsetWindowCursor();
}

void CXHTMLStatic::OnLButtonUp(UINT flags, POINT point) {
    const int link = LayoutNow().LinkAt(ToQPoint(point));
    if (link < 0) {
        CStatic::OnLButtonUp(flags, point);
        return;
    }
    GotoURL(FromQString(m_layout.links[static_cast<size_t>(link)].url), SW_SHOW);
}

bool CXHTMLStatic::RunAppCommand(std::u16string name) {
    name = StripQuotes(std::move(name));
    const QString wanted = ToQString(name);
    for (int i = 0; i < m_commandCount; ++i) {
        const AppCommand& c = m_commands[i];
        // An entry whose window is gone is passed over, and a later one with the same command can
        // still match.
        if (wanted.compare(ToQString(c.command), Qt::CaseInsensitive) != 0 || !IsWindow(c.hWnd))
            continue;
        plat::SendMessage(c.hWnd, c.message, c.wParam, 0);
        return true;
    }
    return false;
}

bool CXHTMLStatic::GotoURL(std::u16string_view url, int) {
    constexpr std::u16string_view kApp = u"APP:";
    if (url.substr(0, kApp.size()) == kApp)
        return RunAppCommand(std::u16string(url.substr(kApp.size())));
    // The whole link may stand in quotes: "APP:run" loses its first five characters here, and
    // StripQuotes removes the quote left at the end.
    if (url.size() > kApp.size() && url[0] == u'"' && url.substr(1, kApp.size()) == kApp)
        return RunAppCommand(std::u16string(url.substr(kApp.size() + 1)));
    const QString target = ToQString(url).trimmed();
    if (target.isEmpty())
        return false;
    UrlOpener opener;
    {
        // The opener is copied under the lock and called outside it, so it may itself call
        // SetUrlOpener without a deadlock.
        std::lock_guard lock(g_openerMutex);
        opener = Opener();
    }
    // The desktop's handler gets the URL as one argument; nothing of it reaches a command line.
    if (opener)
        return opener(target);
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}
