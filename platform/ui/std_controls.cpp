#include "platform/ui/std_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>
#include <QTreeWidget>

#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"

namespace plat {
namespace {

using detail::HostMode;
using detail::HostWidget;

int QtTextFlags(UINT format)
{
    int f = 0;
    if (format & DT_CENTER)
        f |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        f |= Qt::AlignRight;
    else
        f |= Qt::AlignLeft;
    if (format & DT_VCENTER)
        f |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        f |= Qt::AlignBottom;
    else
        f |= Qt::AlignTop;
    if (format & DT_SINGLELINE)
        f |= Qt::TextSingleLine;
    else if (format & DT_WORDBREAK)
        f |= Qt::TextWordWrap;
    if (!(format & DT_NOPREFIX))
        f |= Qt::TextShowMnemonic;
    return f;
}

QString PrepareText(const QFontMetrics& fm, std::u16string_view text, const RECT& rect, UINT format)
{
    QString s = ToQString(text);
    if (format & DT_END_ELLIPSIS)
        s = fm.elidedText(s, Qt::ElideRight, rect.Width(), QtTextFlags(format) & ~Qt::TextWordWrap);
    return s;
}

// An owner-drawn button: Qt's button logic (press, release, click, keyboard), drawn by the
// window's DrawItem, with mouse moves and presses also reported as messages for hover effects.
class OwnerDrawButton : public HostWidget<QPushButton> {
public:
    OwnerDrawButton(CButton* owner, QWidget* parent) : HostWidget(owner, HostMode::Native, parent), m_button(owner)
    {
        setMouseTracking(true);
        setAutoDefault(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_button || !Owner())
            return;
        QPainter painter(this);
        UINT state = 0;
        if (isDown())
            state |= ODS_SELECTED;
        if (hasFocus())
            state |= ODS_FOCUS;
        if (!isEnabled())
            state |= ODS_DISABLED;
        DrawItemInfo info{painter, RECT{0, 0, width(), height()}, state, m_button->GetDlgCtrlID()};
        m_button->DrawItem(info);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        Send(WM_MOUSEMOVE, detail::MouseKeyFlags(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
        if (Owner())
            QPushButton::mouseMoveEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton)
            Send(WM_LBUTTONDOWN, detail::MouseKeyFlags(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
        if (Owner())
            QPushButton::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton)
            Send(WM_LBUTTONUP, detail::MouseKeyFlags(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
        if (Owner())
            QPushButton::mouseReleaseEvent(e);
    }

private:
    CButton* m_button;
};

}  // namespace

RECT MeasureText(const QFont& font, std::u16string_view text, const RECT& rect, UINT format)
{
    const QFontMetrics fm(font);
    const QRect r = fm.boundingRect(ToQRect(rect), QtTextFlags(format), PrepareText(fm, text, rect, format));
    return FromQRect(r);
}

RECT DrawText(QPainter& painter, std::u16string_view text, const RECT& rect, UINT format)
{
    QRect used;
    painter.drawText(ToQRect(rect), QtTextFlags(format), PrepareText(painter.fontMetrics(), text, rect, format), &used);
    return FromQRect(used);
}

// ---- CStatic ----

void CStatic::SetBitmap(const QImage& image)
{
    m_image = image;
    Invalidate();
}

void CStatic::OnPaint(QPainter& painter)
{
    const DWORD type = GetStyle() & SS_TYPEMASK;
    RECT rc;
    GetClientRect(&rc);
    const CtlColor c = QueryCtlColor(CTLCOLOR_STATIC);
    if (c.brush)
        painter.fillRect(ToQRect(rc), *c.brush);
    else if (c.textBackground && !c.transparent)
        painter.fillRect(ToQRect(rc), *c.textBackground);
    if (type == SS_BITMAP) {
        if (!m_image.isNull())
            painter.drawImage(QPoint(0, 0), m_image);
        return;
    }
    if (type == SS_ETCHEDHORZ) {
        painter.setPen(GetWidget()->palette().color(QPalette::Mid));
        painter.drawLine(0, 0, rc.right, 0);
        painter.setPen(GetWidget()->palette().color(QPalette::Light));
        painter.drawLine(0, 1, rc.right, 1);
        return;
    }
    UINT format = DT_WORDBREAK;
    if (type == SS_CENTER)
        format |= DT_CENTER;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT;
    if (GetStyle() & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (GetStyle() & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    const QPalette& pal = GetWidget()->palette();
    painter.setPen(!IsWindowEnabled() ? pal.color(QPalette::Disabled, QPalette::WindowText)
                                      : c.text.value_or(pal.color(QPalette::WindowText)));
    painter.setFont(GetFont());
    DrawText(painter, m_text, rc, format);
}

void CStatic::OnLButtonUp(UINT, POINT)
{
    if ((GetStyle() & SS_NOTIFY) && GetParent())
        GetParent()->WindowProc(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), STN_CLICKED), HwndToLParam(m_hWnd));
}

void CStatic::OnLButtonDblClk(UINT, POINT)
{
    if ((GetStyle() & SS_NOTIFY) && GetParent())
        GetParent()->WindowProc(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 1 /* STN_DBLCLK */), HwndToLParam(m_hWnd));
}

// ---- CButton ----

QWidget* CButton::CreateWidget(QWidget* parent)
{
    switch (GetStyle() & BS_TYPEMASK) {
    case BS_OWNERDRAW:
        return new OwnerDrawButton(this, parent);
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        return new HostWidget<QCheckBox>(this, HostMode::Native, parent);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return new HostWidget<QRadioButton>(this, HostMode::Native, parent);
    case BS_GROUPBOX: {
        auto* box = new HostWidget<QGroupBox>(this, HostMode::Native, parent);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    default: {
        auto* b = new HostWidget<QPushButton>(this, HostMode::Native, parent);
        b->setAutoDefault(false);
        b->setDefault((GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        return b;
    }
    }
}

void CButton::OnCreate()
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        QObject::connect(b, &QAbstractButton::clicked, Context(), [this] { NotifyClicked(); });
}

void CButton::NotifyClicked()
{
    if (GetParent())
        GetParent()->WindowProc(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), HwndToLParam(m_hWnd));
}

void CButton::ApplyWindowText()
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        b->setText(ToQString(m_text));
    else if (auto* g = qobject_cast<QGroupBox*>(GetWidget()))
        g->setTitle(ToQString(m_text));
    CWnd::ApplyWindowText();
}

int CButton::GetCheck() const
{
    auto* b = qobject_cast<QAbstractButton*>(GetWidget());
    return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check)
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()); b && b->isCheckable())
        b->setChecked(check == BST_CHECKED);
}

UINT CButton::GetState() const
{
    UINT s = static_cast<UINT>(GetCheck());
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
        if (b->isDown())
            s |= 0x4;
        if (b->hasFocus())
            s |= 0x8;
    }
    return s;
}

void CButton::Click()
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        b->click();
}

void CButton::DrawItem(DrawItemInfo& info)
{
    // A plain owner-drawn button without a look of its own: a push-button face with its text.
    QWidget* w = GetWidget();
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = ToQRect(info.rect);
    opt.text = ToQString(m_text);
    if (info.state & ODS_SELECTED)
        opt.state |= QStyle::State_Sunken;
    w->style()->drawControl(QStyle::CE_PushButton, &opt, &info.painter, w);
}

// ---- CEdit ----

QWidget* CEdit::CreateWidget(QWidget* parent)
{
    if (GetStyle() & ES_MULTILINE) {
        auto* e = new HostWidget<QPlainTextEdit>(this, HostMode::Native, parent);
        e->setReadOnly(GetStyle() & ES_READONLY);
        return e;
    }
    auto* e = new HostWidget<QLineEdit>(this, HostMode::Native, parent);
    if (GetStyle() & ES_PASSWORD)
        e->setEchoMode(QLineEdit::Password);
    if (GetStyle() & ES_NUMBER)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    if (GetStyle() & ES_CENTER)
        e->setAlignment(Qt::AlignHCenter);
    e->setReadOnly(GetStyle() & ES_READONLY);
    return e;
}

void CEdit::OnCreate()
{
    auto notify = [this] {
        if (GetParent())
            GetParent()->WindowProc(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), HwndToLParam(m_hWnd));
    };
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        QObject::connect(e, &QLineEdit::textChanged, Context(), notify);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        QObject::connect(m, &QPlainTextEdit::textChanged, Context(), notify);
}

void CEdit::ApplyWindowText()
{
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        e->setText(ToQString(m_text));
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        m->setPlainText(ToQString(m_text));
}

std::u16string CEdit::ReadWindowText() const
{
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        return FromQString(e->text());
    if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        return FromQString(m->toPlainText());
    return m_text;
}

void CEdit::SetLimitText(int maxChars)
{
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        e->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

void CEdit::SetSel(int start, int end)
{
    auto* e = qobject_cast<QLineEdit*>(GetWidget());
    if (!e)
        return;
    if (start == 0 && end == -1) {
        e->selectAll();
        return;
    }
    if (start < 0) {
        e->deselect();
        return;
    }
    const int len = static_cast<int>(e->text().size());
    const int stop = end < 0 ? len : std::min(end, len);
    e->setSelection(start, stop - start);
}

void CEdit::SetReadOnly(bool readOnly)
{
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        m->setReadOnly(readOnly);
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
}

// ---- CComboBox ----

QWidget* CComboBox::CreateWidget(QWidget* parent) { return new HostWidget<QComboBox>(this, HostMode::Native, parent); }

void CComboBox::OnCreate()
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    QObject::connect(c, &QComboBox::activated, Context(), [this] {
        if (GetParent())
            GetParent()->WindowProc(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), HwndToLParam(m_hWnd));
    });
}

int CComboBox::AddString(std::u16string_view text)
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c)
        return -1;
    c->addItem(ToQString(text));
    return c->count() - 1;
}

int CComboBox::InsertString(int index, std::u16string_view text)
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c)
        return -1;
    const int at = index < 0 || index > c->count() ? c->count() : index;
    c->insertItem(at, ToQString(text));
    return at;
}

int CComboBox::DeleteString(int index)
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c || index < 0 || index >= c->count())
        return -1;
    c->removeItem(index);
    return c->count();
}

void CComboBox::ResetContent()
{
    if (auto* c = qobject_cast<QComboBox*>(GetWidget()))
        c->clear();
}

int CComboBox::GetCount() const
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    return c ? c->count() : 0;
}

int CComboBox::GetCurSel() const
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    return c ? c->currentIndex() : -1;
}

int CComboBox::SetCurSel(int index)
{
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

std::u16string CComboBox::GetLBText(int index) const
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    return c && index >= 0 && index < c->count() ? FromQString(c->itemText(index)) : std::u16string();
}

int CComboBox::FindStringExact(int startAfter, std::u16string_view text) const
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    if (!c)
        return -1;
    const QString needle = ToQString(text);
    for (int i = std::max(startAfter + 1, 0); i < c->count(); ++i)
        if (c->itemText(i).compare(needle, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CComboBox::SetItemData(int index, std::intptr_t data)
{
    if (auto* c = qobject_cast<QComboBox*>(GetWidget()))
        c->setItemData(index, QVariant::fromValue<qlonglong>(data));
}

std::intptr_t CComboBox::GetItemData(int index) const
{
    auto* c = qobject_cast<QComboBox*>(GetWidget());
    return c ? static_cast<std::intptr_t>(c->itemData(index).toLongLong()) : 0;
}

// ---- CListCtrl ----

QWidget* CListCtrl::CreateWidget(QWidget* parent)
{
    auto* t = new HostWidget<QTreeWidget>(this, HostMode::Native, parent);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setColumnCount(0);
    t->header()->setSectionsClickable(true);
    t->header()->setStretchLastSection(false);
    return t;
}

void CListCtrl::OnCreate()
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, Context(),
                     [this] { Notify(LVN_ITEMCHANGED, GetSelectedItem(), 0, LVIS_SELECTED); });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, Context(), [this, t](QTreeWidgetItem* item, int column) {
        Notify(NM_DBLCLK, t->indexOfTopLevelItem(item), column);
    });
    QObject::connect(t->header(), &QHeaderView::sectionClicked, Context(),
                     [this](int section) { Notify(LVN_COLUMNCLICK, -1, section); });
}

void CListCtrl::Notify(UINT code, int item, int subItem, UINT newState)
{
    if (!GetParent())
        return;
    NMLISTVIEW nm;
    nm.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    GetParent()->WindowProc(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

int CListCtrl::InsertColumn(int column, std::u16string_view heading, int, int width)
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return -1;
    QTreeWidgetItem* header = t->headerItem();
    const int count = t->columnCount();
    const int at = column < 0 || column > count ? count : column;
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << header->text(i);
    labels.insert(at, ToQString(heading));
    t->setColumnCount(count + 1);
    t->setHeaderLabels(labels);
    if (width >= 0)
        t->setColumnWidth(at, width);
    return at;
}

int CListCtrl::GetColumnCount() const
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    return t ? t->columnCount() : 0;
}

int CListCtrl::InsertItem(int item, std::u16string_view text)
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return -1;
    const int at = item < 0 || item > t->topLevelItemCount() ? t->topLevelItemCount() : item;
    auto* row = new QTreeWidgetItem;
    row->setText(0, ToQString(text));
    t->insertTopLevelItem(at, row);
    return at;
}

bool CListCtrl::SetItemText(int item, int subItem, std::u16string_view text)
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row || subItem < 0 || subItem >= t->columnCount())
        return false;
    row->setText(subItem, ToQString(text));
    return true;
}

std::u16string CListCtrl::GetItemText(int item, int subItem) const
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    return row ? FromQString(row->text(subItem)) : std::u16string();
}

bool CListCtrl::DeleteAllItems()
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return false;
    t->clear();
    return true;
}

int CListCtrl::GetItemCount() const
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    return t ? t->topLevelItemCount() : 0;
}

int CListCtrl::GetSelectedItem() const
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t)
        return -1;
    const auto selected = t->selectedItems();
    return selected.isEmpty() ? -1 : t->indexOfTopLevelItem(selected.front());
}

bool CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row)
        return false;
    if (mask & LVIS_SELECTED)
        row->setSelected((state & LVIS_SELECTED) != 0);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        t->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    return true;
}

bool CListCtrl::EnsureVisible(int item)
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row)
        return false;
    t->scrollToItem(row);
    return true;
}

void CListCtrl::SetExtendedStyle(DWORD) {}  // rows are always selected whole

void CListCtrl::SetItemData(int item, std::intptr_t data)
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr)
        row->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(data));
}

std::intptr_t CListCtrl::GetItemData(int item) const
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    return row ? static_cast<std::intptr_t>(row->data(0, Qt::UserRole).toLongLong()) : 0;
}

QHeaderView* CListCtrl::GetHeaderView() const
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    return t ? t->header() : nullptr;
}

void CListCtrl::SetHeaderView(QHeaderView* header)
{
    auto* t = qobject_cast<QTreeWidget*>(GetWidget());
    if (!t || !header)
        return;
    t->setHeader(header);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    QObject::connect(header, &QHeaderView::sectionClicked, Context(),
                     [this](int section) { Notify(LVN_COLUMNCLICK, -1, section); });
}

std::unique_ptr<CWnd> MakeTemplateControl(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static:
        return std::make_unique<CStatic>();
    case ControlKind::Button:
    case ControlKind::GroupBox:
        return std::make_unique<CButton>();
    case ControlKind::Edit:
        return std::make_unique<CEdit>();
    case ControlKind::ComboBox:
        return std::make_unique<CComboBox>();
    case ControlKind::ListView:
        return std::make_unique<CListCtrl>();
    case ControlKind::Custom:
        break;
    }
    return std::make_unique<CWnd>();
}

}  // namespace plat
