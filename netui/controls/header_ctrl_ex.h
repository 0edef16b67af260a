// CHeaderCtrlEx: the header of a report-view list, with owner-drawn items that show a sort mark
// (a small triangle, pointing down for a descending sort) on the sorted column.
#pragma once

#include <QHeaderView>
#include <QPointer>

namespace plat {
class CListCtrl;
}

class CHeaderCtrlEx {
public:
    CHeaderCtrlEx();
    ~CHeaderCtrlEx();
    CHeaderCtrlEx(const CHeaderCtrlEx&) = delete;
    CHeaderCtrlEx& operator=(const CHeaderCtrlEx&) = delete;

    // Takes over the list's header (the list's columns and clicks stay as they were).
    bool SubclassHeader(plat::CListCtrl& list);
    // Puts the mark on `column` (-1 removes it).
    void SetSortMark(int column, bool descending);
    int GetSortColumn() const { return m_column; }
    bool IsDescending() const { return m_descending; }
    QHeaderView* GetHeaderView() const;

private:
    class View;
    QPointer<QHeaderView> m_view;  // a View, owned by the list widget once installed
    int m_column = -1;
    bool m_descending = false;
};
