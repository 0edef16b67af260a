// SetLangText, the window half: looks the text up through a lookup (the language files' one-line
// lookup by default) and sets it on a window or on one of its dialog items.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {
class CWnd;
}

namespace netui {

using LangLineLookup =
    std::function<std::u16string(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultText, std::u16string_view file)>;

// With `isWindow` the text goes to `wnd` itself (a title), otherwise to its dialog item
// `controlId`. False when there is no such window or item.
bool SetLangText(plat::CWnd* wnd, bool isWindow, int controlId, std::u16string_view section,
                 std::u16string_view key, std::u16string_view defaultText, std::u16string_view file,
                 const LangLineLookup& lookup);
// The same through GetLangLine.
bool SetLangText(plat::CWnd* wnd, bool isWindow, int controlId, std::u16string_view section,
                 std::u16string_view key, std::u16string_view defaultText, std::u16string_view file);

}  // namespace netui
