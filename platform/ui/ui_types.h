// The window vocabulary of the UI layer: handles, message parameters, rectangles, colours and the
// message, style and result numbers that code written against the Windows dialog framework uses.
// The numbers are the Windows ones, because callers post them between threads and processes.
#pragma once

#include <cstdint>

#include "platform/sys/win_types.h"

namespace plat {

// A window handle is a number handed out by the layer, never an address: a stale handle simply
// names no window any more, so posting to it from another thread is safe.
struct HWND__;
using HWND = HWND__*;

using UINT = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

// These four casts only change the type. The number comes back unchanged, so a handle can travel
// inside a message parameter.
inline LPARAM HwndToLParam(HWND h) {
    return reinterpret_cast<LPARAM>(h);
}
inline HWND HwndFromLParam(LPARAM l) {
    return reinterpret_cast<HWND>(l);
}
inline HWND HwndFromNumber(std::uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}
inline std::uintptr_t HwndNumber(HWND h) {
    return reinterpret_cast<std::uintptr_t>(h);
}

// Each half is cut to 16 bits: MAKEWPARAM(1001, EN_CHANGE) gives 0x030003E9, from which LOWORD
// returns 1001 and HIWORD returns 0x0300.
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
    return (lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16);
}
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    // Going through 32 unsigned bits keeps a negative hi from filling the upper half of a 64-bit
    // LPARAM: (-5, 10) gives 0x000AFFFB.
    return static_cast<LPARAM>(static_cast<std::uint32_t>((static_cast<unsigned>(lo) & 0xFFFFu) |
                                                          ((static_cast<unsigned>(hi) & 0xFFFFu) << 16)));
}
constexpr unsigned LOWORD(std::uintptr_t v) {
    return static_cast<unsigned>(v & 0xFFFFu);
}
constexpr unsigned HIWORD(std::uintptr_t v) {
    // Bits above the low 32 are ignored, so on 64-bit systems a pointer does not survive being
    // split and rebuilt.
    return static_cast<unsigned>((v >> 16) & 0xFFFFu);
}
constexpr int GET_X_LPARAM(LPARAM l) {
    // The cast to a signed 16-bit value brings negative coordinates back: 0xFFFB becomes -5, where
    // LOWORD would give 65531. Positions beyond 32767 do not fit.
    return static_cast<std::int16_t>(l & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}

constexpr COLORREF RGB(int r, int g, int b) {
    // Red is the lowest byte, the reverse of Qt's QRgb order: RGB(0, 78, 152) is 0x00984E00.
    // Components are masked, not clamped, so 256 turns into 0.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    // The three getters undo RGB and ignore the top byte.
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

struct POINT {
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// right and bottom lie just outside the rectangle, as in Windows.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // With left 10 and right 30 the width is 20, covering pixels 10 to 29. An inverted rectangle
    // gives a negative width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Zero and negative sizes both count as empty.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // The right and bottom edges are excluded, so of two rectangles that share an edge only one
    // holds a point on it. An empty rectangle holds no point.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Both edges of each axis move together, so the size is kept.
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    friend bool operator==(const RECT&, const RECT&) = default;
};

// One queued message, as PreTranslateMessage sees it.
struct MSG {
    // The window the message was posted to. WalkPreTranslate starts its chain here and passes the
    // same record on to the parents.
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Deliver leaves this at 0,0; mouse messages carry their position in lParam, to be read with
    // GET_X_LPARAM and GET_Y_LPARAM.
    POINT pt;
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
// First number of the key range in IsInputMessage, and the one message Deliver also offers to
// IsDialogMessage. By Windows convention wParam is a virtual key here but a character code in
// WM_CHAR.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
// Lies above the key range, so this and the commands after it go to the window procedure without
// pre-translation.
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
// Each WM_CTLCOLOR number is 0x0132 plus its CTLCOLOR_ kind: edit is 0x0133 with kind 1, static is
// 0x0138 with kind 6. Keep the two lists in step.
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// First number of the mouse range in IsInputMessage, which runs to 0x020E.
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// In Windows this takes the place of the second WM_LBUTTONDOWN, so a double click is down, up,
// double click, up.
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_WTSSESSION_CHANGE = 0x02B1;
inline constexpr UINT WM_PRINT = 0x0317;
inline constexpr UINT WM_USER = 0x0400;
// Numbers from WM_USER up belong to the receiving window's class, so WM_USER + 0 has this meaning
// only for a dialog.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
// Start of the range Windows leaves to applications, clear of the class-private numbers at
// WM_USER.
inline constexpr UINT WM_APP = 0x8000;

// WM_CTLCOLOR kinds, as the type argument of OnCtlColor.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
// The step from 4 to 6 is deliberate: in Windows, 5 belongs to scroll bars.
inline constexpr UINT CTLCOLOR_STATIC = 6;

// WM_ACTIVATE states.
inline constexpr WPARAM WA_INACTIVE = 0;
// In Windows the state is the low word of wParam and the high word tells whether the window is
// minimized, so compare LOWORD(wParam).
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND and WM_NCHITTEST values.
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr LRESULT HTCLIENT = 1;
// In Windows, answering a hit test with this value lets the user drag the window by that spot.
inline constexpr LRESULT HTCAPTION = 2;

// Mouse key flags in wParam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bits that combine: the left button with Shift held is 0x0005.
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

// Virtual keys the layer translates.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
// VK_PRIOR and VK_NEXT are the Page Up and Page Down keys.
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
// Key codes overlap with characters: 0x2E is Delete in WM_KEYDOWN but a full stop in WM_CHAR, so
// the message number has to be checked first.
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_F1 = 0x70;

// Command notification codes (high word of WM_COMMAND's wParam).
inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned BN_DOUBLECLICKED = 5;
inline constexpr unsigned EN_CHANGE = 0x0300;
inline constexpr unsigned CBN_SELCHANGE = 1;
// The same value as BN_CLICKED. Codes are unique only within one kind of control, so a handler
// also needs the control id from the low word of wParam.
inline constexpr unsigned STN_CLICKED = 0;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
// The command SetWindowPos sends to another process's window unless SWP_HIDEWINDOW is set.
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos.
inline const HWND HWND_TOP = HwndFromNumber(0);
// These values name places in the stacking order, not windows, and HWND_TOP equals a null handle.
// They are const and not constexpr because a reinterpret_cast is not allowed in a constant
// expression.
inline const HWND HWND_BOTTOM = HwndFromNumber(1);
inline const HWND HWND_TOPMOST = HwndFromNumber(static_cast<std::uintptr_t>(-1));
inline const HWND HWND_NOTOPMOST = HwndFromNumber(static_cast<std::uintptr_t>(-2));
// The SWP_NO flags switch things off, so flags of 0 ask for a new position, size and order all at
// once.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
// Two bits, one of them WS_BORDER. Test with (style & WS_CAPTION) == WS_CAPTION, or a window with
// just a border passes as having a caption.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
// Extended styles form a word of their own; in the ordinary style word these low bits belong to
// the control class.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

// Static styles.
inline constexpr DWORD SS_LEFT = 0x0000;
// Types up to SS_TYPEMASK are numbers, not flags: SS_BITMAP (0x0E) contains the bit of SS_RIGHT
// (0x02), so a plain bit test would mistake a picture for right-aligned text.
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
// From here on the values lie above the type mask and combine freely with a type.
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;

// Button styles.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
// Equal to BS_DEFPUSHBUTTON | BS_CHECKBOX, so button types also have to be masked with BS_TYPEMASK
// and compared whole.
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_BITMAP = 0x0080;

// Edit styles.
inline constexpr DWORD ES_CENTER = 0x0001;
// The low style bits are reused by each control class: 0x0004 is multiline for an edit but
// BS_RADIOBUTTON for a button.
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_NUMBER = 0x2000;

// Button states (BST_) and owner-draw states (ODS_).
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr UINT ODS_SELECTED = 0x0001;
// Owner-draw states combine: a pressed button that has the focus is 0x0011.
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

// Dialog and message-box results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message-box types.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
// The type is a number in the low four bits: 3 is also MB_OKCANCEL | MB_ABORTRETRYIGNORE, so mask
// with MB_TYPEMASK first.
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
// Holds the bits of both the error and the question icon, so mask with MB_ICONMASK and compare.
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
// Combines with a type and an icon: MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 is 0x0134, a
// question that starts on No.
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_TOPMOST = 0x40000;

// Menu flags.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
// The zero flags cannot be tested with &. An item is enabled when MF_GRAYED and MF_DISABLED are
// both absent.
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// Without this bit an item number is a command id, since MF_BYCOMMAND is 0.
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;

}  // namespace plat
