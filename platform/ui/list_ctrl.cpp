/*
 * Wraps a QTreeWidget as a flat report list in which the tree's top-level items are the rows.
 * Rows, texts, selection and item data live in the widget and nowhere else, so the methods look it
 * up afresh and return a failure value such as -1, false or an empty string when it isn't there.
 * In the other direction, Qt signals connected in OnCreate and WatchHeader run through Notify,
 * which hands the parent a WM_NOTIFY record by direct call. Columns and rows are addressed by
 * index, and inserting shifts the ones behind.
 */
#include "platform/ui/list_ctrl.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"

namespace plat {

// Native mode leaves painting and input to Qt. A new QTreeWidget starts with one column, so the
// count is set to 0; otherwise the first InsertColumn would land beside an empty column.
QWidget* CListCtrl::CreateWidget(QWidget* parent) {
    auto* t = new detail::HostWidget<QTreeWidget>(this, detail::HostMode::Native, parent);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setColumnCount(0);
    return t;
}

void CListCtrl::OnCreate() {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    // The signal doesn't say which row changed, so the selection is read back; the parent sees
    // item -1 when nothing is selected. Selecting from code through SetItemState raises it too.
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, Context(),
                     [this] { Notify(LVN_ITEMCHANGED, GetSelectedItem(), 0, LVIS_SELECTED); });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, Context(),
                     [this, t](QTreeWidgetItem* item, int column) {
                         Notify(NM_DBLCLK, t->indexOfTopLevelItem(item), column);
                     });
    WatchHeader(t->header());
}

// Runs for the header the tree is born with and again for a replacement, because connections
// belong to one header object. Stretching is turned off so that the last column keeps the width it
// was given.
void CListCtrl::WatchHeader(QHeaderView* header) {
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    // A heading belongs to no row, hence item -1; the clicked column travels in iSubItem.
    QObject::connect(header, &QHeaderView::sectionClicked, Context(),
                     [this](int section) { Notify(LVN_COLUMNCLICK, -1, section); });
}

void CListCtrl::Notify(UINT code, int item, int subItem, UINT newState) {
    if (!GetParent())
        return;
    // The record is on the stack and the call is synchronous, so the parent must copy whatever it
    // wants to keep before it returns.
    NMLISTVIEW nm;
    nm.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    GetParent()->WindowProc(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

int CListCtrl::InsertColumn(int column, std::u16string_view heading, int, int width) {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return -1;
    QTreeWidgetItem* header = t->headerItem();
    const int count = t->columnCount();
    // A column outside 0..count is appended: with 2 columns, both -1 and 5 give 2. The caller gets
    // the index really used.
    const int at = column < 0 || column > count ? count : column;
    QStringList labels;
    // The headings are collected and set again as a whole, since raising the column count only
    // adds a column at the end.
    for (int i = 0; i < count; ++i) labels << header->text(i);
    labels.insert(at, ToQString(heading));
    t->setColumnCount(count + 1);
    t->setHeaderLabels(labels);
    if (width >= 0)
        t->setColumnWidth(at, width);
    return at;
}

int CListCtrl::GetColumnCount() const {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    return t ? t->columnCount() : 0;
}

int CListCtrl::InsertItem(int item, std::u16string_view text) {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return -1;
    const int at = item < 0 || item > t->topLevelItemCount() ? t->topLevelItemCount() : item;
    // The tree takes ownership of the row when it is inserted and deletes it in DeleteAllItems.
    auto* row = new QTreeWidgetItem;
    row->setText(0, ToQString(text));
    t->insertTopLevelItem(at, row);
    return at;
}

bool CListCtrl::SetItemText(int item, int subItem, std::u16string_view text) {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    // topLevelItem returns null for an index out of range, so only the column needs an explicit
    // check.
    if (!row || subItem < 0 || subItem >= t->columnCount())
        return false;
    row->setText(subItem, ToQString(text));
    return true;
}

std::u16string CListCtrl::GetItemText(int item, int subItem) const {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    return row ? FromQString(row->text(subItem)) : std::u16string();
}

bool CListCtrl::DeleteAllItems() {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return false;
    t->clear();
    return true;
}

int CListCtrl::GetItemCount() const {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    return t ? t->topLevelItemCount() : 0;
}

int CListCtrl::GetSelectedItem() const {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return -1;
    const auto selected = t->selectedItems();
    return selected.isEmpty() ? -1 : t->indexOfTopLevelItem(selected.front());
}

bool CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row)
        return false;
    if (mask & LVIS_SELECTED)
        row->setSelected((state & LVIS_SELECTED) != 0);
    // NoUpdate moves the focus without touching the selection; a plain setCurrentItem would also
    // select the row and undo a call that asked for focus alone.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        t->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    return true;
}

bool CListCtrl::EnsureVisible(int item) {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row)
        return false;
    t->scrollToItem(row);
    return true;
}

void CListCtrl::SetExtendedStyle(DWORD) {}  // rows are always selected whole

// The value is kept under UserRole in column 0, apart from the displayed text, and disappears with
// its row.
void CListCtrl::SetItemData(int item, std::intptr_t data) {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr)
        row->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(data));
}

// Returns 0 for a missing row and also for a row whose data was never set, so callers can't tell
// the two apart.
std::intptr_t CListCtrl::GetItemData(int item) const {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    return row ? static_cast<std::intptr_t>(row->data(0, Qt::UserRole).toLongLong()) : 0;
}

QHeaderView* CListCtrl::GetHeaderView() const {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    return t ? t->header() : nullptr;
}

// The tree gives up its former header here, so a pointer taken earlier from GetHeaderView must not
// be used afterwards, and the clicks have to be connected anew.
void CListCtrl::SetHeaderView(QHeaderView* header) {
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t || !header)
        return;
    t->setHeader(header);
    WatchHeader(header);
}

}  // namespace plat
