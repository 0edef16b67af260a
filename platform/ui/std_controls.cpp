/*
 * Turns a dialog template item's kind into a new control object that the caller owns. Custom, and
 * a value outside the enum, give a plain CWnd.
 */
#include "platform/ui/std_controls.h"

namespace plat {

std::unique_ptr<CWnd> MakeTemplateControl(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static:
            return std::make_unique<CStatic>();
        case ControlKind::Button:
        // Group boxes share the button class, as in Windows, where BS_GROUPBOX is a button style.
        case ControlKind::GroupBox:
            return std::make_unique<CButton>();
        case ControlKind::Edit:
            return std::make_unique<CEdit>();
        case ControlKind::ComboBox:
            return std::make_unique<CComboBox>();
        case ControlKind::ListView:
            return std::make_unique<CListCtrl>();
        case ControlKind::Custom:
            break;
    }
    return std::make_unique<CWnd>();
}

}  // namespace plat
