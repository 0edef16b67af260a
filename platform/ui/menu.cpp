/*
 * Keeps menus as plain trees of items and turns them into Qt menus only when they pop up.
 * RegisterMenuTemplate stores templates by resource id, and LoadMenu copies one into a CMenu,
 * whose submenus are CMenu objects of their own. Methods that change or query an item by id or
 * position share Find. TrackPopupMenu builds a temporary QMenu from the current state, so later
 * changes to the CMenu show only at the next popup.
 */
#include "platform/ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <map>
#include <mutex>

#include "platform/ui/messages.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd.h"

namespace plat {
namespace {

// Guards the template table alone; the item trees have no lock.
std::mutex g_mutex;
// A static local is built on first use, so templates can be registered from static initialisers in
// other source files, whatever order those run in.
std::map<int, std::vector<MenuItemTemplate>>& Templates() {
    static std::map<int, std::vector<MenuItemTemplate>> t;
    return t;
}

// Becomes null by itself when the QMenu is deleted, so ActivePopup never returns a dangling
// pointer.
QPointer<QMenu> g_activePopup;

}  // namespace

struct CMenu::Item {
    UINT id = 0;
    std::u16string text;
    UINT flags = 0;
    std::unique_ptr<CMenu> sub;
};

// Registering an id again replaces its template; menus already loaded keep their own copies.
void RegisterMenuTemplate(int resourceId, std::vector<MenuItemTemplate> items) {
    std::lock_guard lock(g_mutex);
    Templates()[resourceId] = std::move(items);
}

CMenu::CMenu() = default;
// Defined here because destroying m_items needs the complete Item type, which the header only
// declares.
CMenu::~CMenu() = default;

void CMenu::Fill(const std::vector<MenuItemTemplate>& items) {
    for (const auto& t : items) {
        auto item = std::make_unique<Item>();
        item->id = t.id;
        item->text = t.text;
        item->flags = t.flags;
        // Either the flag or a non-empty popup list makes a submenu. The flag is then set in both
        // cases, so GetMenuState reports MF_POPUP for it.
        if ((t.flags & MF_POPUP) || !t.popup.empty()) {
            item->flags |= MF_POPUP;
            item->sub = std::make_unique<CMenu>();
            // Without this the submenu would refuse AppendMenu and report -1 items.
            item->sub->m_loaded = true;
            item->sub->Fill(t.popup);
        }
        m_items.push_back(std::move(item));
    }
}

bool CMenu::LoadMenu(int resourceId) {
    std::vector<MenuItemTemplate> items;
    {
        // The template is copied under the lock and the tree is built after its release. An
        // unknown id returns before DestroyMenu, so the menu keeps its present contents.
        std::lock_guard lock(g_mutex);
        auto it = Templates().find(resourceId);
        if (it == Templates().end())
            return false;
        items = it->second;
    }
    DestroyMenu();
    Fill(items);
    m_loaded = true;
    return true;
}

bool CMenu::CreatePopupMenu() {
    DestroyMenu();
    m_loaded = true;
    return true;
}

void CMenu::DestroyMenu() {
    m_items.clear();
    m_loaded = false;
}

int CMenu::GetMenuItemCount() const {
    return m_loaded ? static_cast<int>(m_items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0 || position >= static_cast<int>(m_items.size()))
        return 0xFFFFFFFF;
    const Item& i = *m_items[static_cast<size_t>(position)];
    return i.sub ? 0xFFFFFFFF : i.id;
}

// The submenu stays owned by its item; the pointer is valid until that item is removed or this
// menu is destroyed or loaded again.
CMenu* CMenu::GetSubMenu(int position) {
    if (position < 0 || position >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(position)]->sub.get();
}

bool CMenu::AppendMenu(UINT flags, UINT id, std::u16string_view text) {
    if (!m_loaded)
        return false;
    auto item = std::make_unique<Item>();
    item->id = id;
    item->text = text;
    item->flags = flags;
    m_items.push_back(std::move(item));
    return true;
}

// By position, only this menu's own items count. By command, the search goes depth first and the
// first match wins; separators and submenus are passed over, so an id of 0 doesn't hit them.
// `container` receives the menu that directly holds the item, which may be a nested one.
CMenu::Item* CMenu::Find(UINT item, UINT flags, CMenu** container) const {
    if (flags & MF_BYPOSITION) {
        if (item >= m_items.size())
            return nullptr;
        if (container)
            *container = const_cast<CMenu*>(this);
        return m_items[item].get();
    }
    for (const auto& i : m_items) {
        if (!i->sub && !(i->flags & MF_SEPARATOR) && i->id == item) {
            if (container)
                *container = const_cast<CMenu*>(this);
            return i.get();
        }
        if (i->sub)
            if (Item* found = i->sub->Find(item, flags, container))
                return found;
    }
    return nullptr;
}

bool CMenu::RemoveMenu(UINT item, UINT flags) {
    CMenu* container = nullptr;
    Item* found = Find(item, flags, &container);
    if (!found)
        return false;
    auto& items = container->m_items;
    // The item may sit in a submenu, so it is erased from the container Find reported. Erasing
    // destroys the item together with any submenu below it.
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->get() == found) {
            items.erase(it);
            return true;
        }
    return false;
}

// `flags` carries both the way to look up the item and its new state: MF_BYPOSITION | MF_CHECKED
// ticks by position, and leaving out MF_CHECKED removes the tick.
UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    Item* found = Find(item, flags);
    if (!found)
        return 0xFFFFFFFF;
    const UINT previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    Item* found = Find(item, flags);
    if (!found)
        return 0xFFFFFFFF;
    const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so flags with neither of them enable the item. A previous
    // state of 0 means it was enabled.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    Item* found = Find(item, flags);
    return found ? found->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP)
                 : 0xFFFFFFFF;
}

bool CMenu::SetMenuItemText(UINT item, UINT flags, std::u16string_view text) {
    Item* found = Find(item, flags);
    if (!found)
        return false;
    found->text = text;
    return true;
}

std::u16string CMenu::GetMenuString(UINT item, UINT flags) const {
    Item* found = Find(item, flags);
    return found ? found->text : std::u16string();
}

void CMenu::BuildQtMenu(QMenu& menu, HWND owner) const {
    for (const auto& i : m_items) {
        if (i->flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        if (i->sub) {
            QMenu* sub = menu.addMenu(ToQString(i->text));
            i->sub->BuildQtMenu(*sub, owner);
            continue;
        }
        QAction* a = menu.addAction(ToQString(i->text));
        // QAction ignores setChecked unless it is checkable, so this comes first. Unticked items
        // stay uncheckable and don't toggle when clicked.
        a->setCheckable((i->flags & MF_CHECKED) != 0);
        a->setChecked((i->flags & MF_CHECKED) != 0);
        a->setEnabled((i->flags & (MF_GRAYED | MF_DISABLED)) == 0);
        // The id is copied into the handler because the Item may be gone by the time the user
        // chooses.
        const UINT id = i->id;
        QObject::connect(a, &QAction::triggered, &menu,
                         [owner, id] { PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    }
}

bool CMenu::TrackPopupMenu(UINT, int x, int y, CWnd* owner) {
    if (!m_loaded || m_items.empty() || !owner)
        return false;
    // popup() returns at once, so the QMenu has to outlive this call; it is allocated on the heap
    // and deletes itself on closing. The CMenu isn't needed once the Qt menu is built.
    auto* menu = new QMenu(owner->GetWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    BuildQtMenu(*menu, owner->GetSafeHwnd());
    g_activePopup = menu;
    menu->popup(QPoint(x, y));
    return true;
}

QMenu* CMenu::ActivePopup() {
    return g_activePopup.data();
}

}  // namespace plat
