/*
 * Replaces a list's header with a view that paints its own sections and a sort triangle. The sort
 * column and direction live in CHeaderCtrlEx, and the view reads them through a back pointer each
 * time it paints. Either object may go first: the QPointer becomes null when the view dies, and
 * the destructor detaches a view that is still alive.
 */
#include "netui/controls/header_ctrl_ex.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QTreeView>

#include "platform/ui/std_controls.h"

class CHeaderCtrlEx::View : public QHeaderView {
public:
    explicit View(CHeaderCtrlEx* owner) : QHeaderView(Qt::Horizontal), m_owner(owner) {}
    // After this the view still paints its sections, but without a sort mark.
    void Detach() { m_owner = nullptr; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        painter->save();
        painter->fillRect(rect, QColor(245, 245, 245));
        painter->setPen(QColor(200, 200, 200));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QString text = model() ? model()->headerData(section, orientation()).toString() : QString();
        const bool marked = m_owner && m_owner->m_column == section;
        // A marked section keeps 16 pixels free on the right. If it spans 0 to 99, the text ends
        // at 83 and the triangle covers 86 to 94, centred on 90.
        QRect textRect = rect.adjusted(6, 0, marked ? -16 : -4, 0);
        painter->setPen(QColor(40, 40, 40));
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        if (marked) {
            const int cx = rect.right() - 9;
            const int cy = rect.center().y();
            QPolygon tri;
            if (m_owner->m_descending)
                tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
            else
                tri << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(QColor(90, 90, 90));
            painter->setPen(Qt::NoPen);
            painter->drawPolygon(tri);
        }
        painter->restore();
    }

private:
    CHeaderCtrlEx* m_owner;
};

CHeaderCtrlEx::CHeaderCtrlEx() = default;

CHeaderCtrlEx::~CHeaderCtrlEx() {
    // The downcast holds because SubclassHeader stores nothing but a View in m_view.
    if (m_view)
        static_cast<View*>(m_view.data())->Detach();
}

// Refuses a second call while the installed view is alive.
bool CHeaderCtrlEx::SubclassHeader(plat::CListCtrl& list) {
    QHeaderView* old = list.GetHeaderView();
    if (!old || m_view)
        return false;
    auto* view = new View(this);
    // Column widths carry over from the header being replaced.
    QVector<int> widths;
    // Read before the swap, after which the old header may no longer exist.
    for (int i = 0; i < old->count(); ++i) widths << old->sectionSize(i);
    list.SetHeaderView(view);
    for (int i = 0; i < widths.size() && i < view->count(); ++i) view->resizeSection(i, widths[i]);
    m_view = view;
    return true;
}

void CHeaderCtrlEx::SetSortMark(int column, bool descending) {
    m_column = column;
    m_descending = descending;
    // A header view paints on its viewport, so that is the widget to refresh. Sections count from
    // 0, so column -1 matches none.
    if (m_view)
        m_view->viewport()->update();
}

QHeaderView* CHeaderCtrlEx::GetHeaderView() const {
    return m_view;
}
