/*
 * Answers Windows system colour indexes from the application's Qt palette, and with fixed values
 * for window parts that the palette has no role for, such as captions and the desktop. The palette
 * is read at each call and nothing is cached, so a theme change shows at the next call.
 */
#include "platform/ui/sys_colors.h"

#include <QApplication>
#include <QPalette>

#include "platform/ui/qt_convert.h"

namespace plat {

COLORREF GetSysColor(int index) {
    // Before the application object exists, a default palette stands in, so early callers still
    // get an answer.
    const QPalette pal = QApplication::instance() ? QApplication::palette() : QPalette();
    // The group defaults to Active, so colours do not change when a window loses the focus.
    // COLOR_GRAYTEXT is the one case that asks for Disabled.
    auto role = [&](QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) {
        return FromQColor(pal.color(g, r));
    };
    switch (index) {
        case COLOR_WINDOW:
            return role(QPalette::Base);
        case COLOR_WINDOWTEXT:
        case COLOR_MENUTEXT:
            return role(QPalette::Text);
        // Menus and borders share the button face role, so they blend with the dialog surface.
        case COLOR_BTNFACE:
        case COLOR_MENU:
        case COLOR_MENUBAR:
        case COLOR_ACTIVEBORDER:
        case COLOR_INACTIVEBORDER:
            return role(QPalette::Button);
        case COLOR_BTNTEXT:
            return role(QPalette::ButtonText);
        // Mid gives the inner shadow and Shadow the darker outer edge, which keeps the two steps
        // of a raised border apart.
        case COLOR_BTNSHADOW:
            return role(QPalette::Mid);
        case COLOR_3DDKSHADOW:
            return role(QPalette::Shadow);
        case COLOR_BTNHIGHLIGHT:
        case COLOR_3DLIGHT:
            return role(QPalette::Light);
        case COLOR_HIGHLIGHT:
        case COLOR_MENUHILIGHT:
            return role(QPalette::Highlight);
        case COLOR_HIGHLIGHTTEXT:
            return role(QPalette::HighlightedText);
        case COLOR_GRAYTEXT:
            return role(QPalette::Text, QPalette::Disabled);
        case COLOR_INFOTEXT:
            return role(QPalette::ToolTipText);
        case COLOR_INFOBK:
            return role(QPalette::ToolTipBase);
        case COLOR_HOTLIGHT:
            return role(QPalette::Link);
        // From here on the colours are fixed and do not follow the palette.
        case COLOR_WINDOWFRAME:
            return RGB(100, 100, 100);
        case COLOR_SCROLLBAR:
            return RGB(200, 200, 200);
        case COLOR_BACKGROUND:
            return RGB(0, 78, 152);
        case COLOR_ACTIVECAPTION:
            return RGB(153, 180, 209);
        case COLOR_INACTIVECAPTION:
            return RGB(191, 205, 219);
        case COLOR_CAPTIONTEXT:
        case COLOR_INACTIVECAPTIONTEXT:
            return RGB(0, 0, 0);
        case COLOR_APPWORKSPACE:
            return RGB(171, 171, 171);
        case COLOR_GRADIENTACTIVECAPTION:
            return RGB(185, 209, 234);
        case COLOR_GRADIENTINACTIVECAPTION:
            return RGB(215, 228, 242);
        // An unknown index gives black, which a caller cannot tell from a real black such as
        // COLOR_CAPTIONTEXT.
        default:
            return RGB(0, 0, 0);
    }
}

}  // namespace plat
