/*
 * Maps the Win32-style combo box calls onto a QComboBox and turns the user's choice into a
 * CBN_SELCHANGE notification. The list lives in the Qt widget alone: the public methods fetch it
 * again through GetWidget, and without a widget they return -1, 0 or an empty string, or do
 * nothing. Items are addressed by zero-based index, which shifts as items are inserted or removed.
 */
#include "platform/ui/combo_box_ctrl.h"

#include <QComboBox>
#include <algorithm>

#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"

namespace plat {

QWidget* CComboBox::CreateWidget(QWidget* parent) {
    return new detail::HostWidget<QComboBox>(this, detail::HostMode::Native, parent);
}

void CComboBox::OnCreate() {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    // The activated signal comes from a choice by the user, so SetCurSel and the filling methods
    // do not notify the parent.
    QObject::connect(c, &QComboBox::activated, Context(), [this] { NotifyParent(CBN_SELCHANGE); });
}

int CComboBox::AddString(std::u16string_view text) {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c)
        return -1;
    c->addItem(ToQString(text));
    return c->count() - 1;
}

int CComboBox::InsertString(int index, std::u16string_view text) {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c)
        return -1;
    // An index outside 0 to count appends: with three items, -1 and 7 both insert at 3.
    const int at = index < 0 || index > c->count() ? c->count() : index;
    c->insertItem(at, ToQString(text));
    return at;
}

int CComboBox::DeleteString(int index) {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c || index < 0 || index >= c->count())
        return -1;
    c->removeItem(index);
    // The result is the number of items left, so 0 means an emptied list, not a failure.
    return c->count();
}

void CComboBox::ResetContent() {
    if (auto* c = qobject_cast<QComboBox*>(GetWidget()))
        c->clear();
}

int CComboBox::GetCount() const {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    return c ? c->count() : 0;
}

int CComboBox::GetCurSel() const {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    return c ? c->currentIndex() : -1;
}

int CComboBox::SetCurSel(int index) {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c)
        return -1;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return -1;
    }
    c->setCurrentIndex(index);
    return index;
}

std::u16string CComboBox::GetLBText(int index) const {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    return c && index >= 0 && index < c->count() ? FromQString(c->itemText(index)) : std::u16string();
}

int CComboBox::FindStringExact(int startAfter, std::u16string_view text) const {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c)
        return -1;
    const QString needle = ToQString(text);
    // Starting at -1 searches the whole list, 2 begins with item 3; the search does not wrap
    // round.
    for (int i = std::max(startAfter + 1, 0); i < c->count(); ++i)
        if (c->itemText(i).compare(needle, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CComboBox::SetItemData(int index, std::intptr_t data) {
    if (auto* c = qobject_cast<QComboBox*>(GetWidget()))
        c->setItemData(index, QVariant::fromValue<qlonglong>(data));
}

std::intptr_t CComboBox::GetItemData(int index) const {
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    // An item without data reads as 0, the same as a stored 0.
    return c ? static_cast<std::intptr_t>(c->itemData(index).toLongLong()) : 0;
}

}  // namespace plat
