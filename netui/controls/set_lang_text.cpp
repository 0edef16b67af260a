/*
 * Puts a language-dependent text on a window or dialog item: the first overload finds the target
 * and sets the text, and the second calls it with GetLangLine as the lookup.
 */
#include "netui/controls/set_lang_text.h"

#include "netui/support/language.h"
#include "platform/ui/wnd.h"

namespace netui {

bool SetLangText(plat::CWnd* wnd, bool isWindow, int controlId, std::u16string_view section,
                 std::u16string_view key, std::u16string_view defaultText, std::u16string_view file,
                 const LangLineLookup& lookup) {
    if (!wnd)
        return false;
    plat::CWnd* target = isWindow ? wnd : wnd->GetDlgItem(controlId);
    if (!target)
        return false;
    // An empty std::function cannot be called, so without a lookup the default text is set as it
    // is.
    target->SetWindowText(lookup ? lookup(section, key, defaultText, file) : std::u16string(defaultText));
    return true;
}

bool SetLangText(plat::CWnd* wnd, bool isWindow, int controlId, std::u16string_view section,
                 std::u16string_view key, std::u16string_view defaultText, std::u16string_view file) {
    return SetLangText(wnd, isWindow, controlId, section, key, defaultText, file,
                       [](std::u16string_view s, std::u16string_view k, std::u16string_view d,
                          std::u16string_view f) { return GetLangLine(s, k, d, f); });
}

}  // namespace netui
