// The standard controls a dialog template creates: static text and pictures, buttons, edits,
// combo boxes and report-view lists. Each keeps the Windows behaviour the dialogs rely on
// (notifications by WM_COMMAND and WM_NOTIFY to the parent, colours by WM_CTLCOLOR).
// Each control has a header of its own; this one brings them all, with the template factory.
#pragma once

#include <memory>

#include "platform/ui/button_ctrl.h"
#include "platform/ui/combo_box_ctrl.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/draw_text.h"
#include "platform/ui/edit_ctrl.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/static_ctrl.h"
#include "platform/ui/wnd.h"

namespace plat {

// The object a dialog template's item becomes until the dialog subclasses it.
std::unique_ptr<CWnd> MakeTemplateControl(ControlKind kind);

}  // namespace plat
