// Menus: templates registered by resource id, loaded into CMenu objects that keep the items,
// their check and grey states, and pop up as a Qt menu. A chosen item reaches the owner window as
// a posted WM_COMMAND. GUI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

class QMenu;

namespace plat {

class CWnd;

struct MenuItemTemplate {
    UINT id = 0;  // 0 for a separator or a submenu
    std::u16string text;
    UINT flags = MF_STRING;  // MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP
    std::vector<MenuItemTemplate> popup;
};

void RegisterMenuTemplate(int resourceId, std::vector<MenuItemTemplate> items);

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    bool LoadMenu(int resourceId);
    bool CreatePopupMenu();
    bool IsLoaded() const { return m_loaded; }
    void DestroyMenu();

    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;  // 0xFFFFFFFF for a submenu, 0 for a separator
    CMenu* GetSubMenu(int position);
    bool AppendMenu(UINT flags, UINT id = 0, std::u16string_view text = {});
    // item is a command id (MF_BYCOMMAND, searched in submenus too) or a position (MF_BYPOSITION).
    bool RemoveMenu(UINT item, UINT flags);
    // Returns the previous state (MF_CHECKED or MF_UNCHECKED), or 0xFFFFFFFF when there is no item.
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    bool SetMenuItemText(UINT item, UINT flags, std::u16string_view text);
    std::u16string GetMenuString(UINT item, UINT flags) const;

    // Pops the menu up at (x, y) in screen coordinates and returns at once; the chosen item is
    // posted to `owner` as WM_COMMAND. False when the menu is empty.
    bool TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);
    // The menu on screen from the last TrackPopupMenu (null once it closed), for tests.
    static QMenu* ActivePopup();

private:
    struct Item;
    Item* Find(UINT item, UINT flags, CMenu** container = nullptr) const;
    void Fill(const std::vector<MenuItemTemplate>& items);
    void BuildQtMenu(QMenu& menu, HWND owner) const;

    bool m_loaded = false;
    std::vector<std::unique_ptr<Item>> m_items;
};

}  // namespace plat
