// Dialog templates in dialog units, as the resource scripts give them, and the conversion of dialog
// units to pixels through the dialog font (a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height).
#pragma once

#include <QFont>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

enum class ControlKind {
    Static,  // text (SS_LEFT, SS_CENTER, SS_RIGHT), picture (SS_BITMAP) or line (SS_ETCHEDHORZ)
    Button,  // push button, default push button, check box, radio button (by BS_ style)
    GroupBox,
    Edit,
    ComboBox,
    ListView,  // report-view list control
    Custom,    // a plain window, for controls that a dialog subclasses
};

struct DialogItem {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    RECT rect;  // dialog units: left, top, right = left + width, bottom = top + height
    std::u16string text;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
};

// Builds a DialogItem from x, y, width and height as resource scripts write them.
DialogItem Item(int id, ControlKind kind, int x, int y, int cx, int cy, std::u16string text = {},
                DWORD extraStyle = 0, DWORD exStyle = 0);

struct DialogTemplate {
    int id = 0;
    RECT rect;  // dialog units; left and top place the dialog (in its parent's client area for a child)
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    std::u16string caption;
    std::u16string fontFace = u"MS Shell Dlg";
    int fontPoints = 8;
    std::vector<DialogItem> items;
};

// Templates are registered once (by the program's resources) and found by id. Any thread.
void RegisterDialogTemplate(DialogTemplate tmpl);
std::optional<DialogTemplate> FindDialogTemplate(int id);

struct DialogUnits {
    int baseX = 6;   // average character width in pixels
    int baseY = 13;  // character height in pixels
    friend bool operator==(const DialogUnits&, const DialogUnits&) = default;
};

// The font a template names; the Windows dialog faces map to the desktop's sans-serif face.
QFont TemplateFont(const std::u16string& face, int points);
DialogUnits DialogBaseUnits(const QFont& font);
RECT MapDialogRect(const DialogUnits& units, const RECT& dialogUnits);

}  // namespace plat
