/*
 * Puts one edit class over two Qt widgets: ES_MULTILINE selects a QPlainTextEdit, otherwise a
 * QLineEdit is made. CreateWidget makes that choice, and the other methods find out by casting
 * which widget they have. Text goes in through ApplyWindowText and out through ReadWindowText,
 * which falls back to m_text while there is no widget.
 */
#include "platform/ui/edit_ctrl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"

namespace plat {

using detail::HostMode;
using detail::HostWidget;

QWidget* CEdit::CreateWidget(QWidget* parent) {
    if (GetStyle() & ES_MULTILINE) {
        auto* e = new HostWidget<QPlainTextEdit>(this, HostMode::Native, parent);
        e->setReadOnly(GetStyle() & ES_READONLY);
        return e;
    }
    auto* e = new HostWidget<QLineEdit>(this, HostMode::Native, parent);
    if (GetStyle() & ES_PASSWORD)
        e->setEchoMode(QLineEdit::Password);
    // The pattern also matches an empty text, so the field can be cleared; the edit owns the
    // validator.
    if (GetStyle() & ES_NUMBER)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    if (GetStyle() & ES_CENTER)
        e->setAlignment(Qt::AlignHCenter);
    e->setReadOnly(GetStyle() & ES_READONLY);
    return e;
}

void CEdit::OnCreate() {
    // Both signals also fire for text set by code, so an EN_CHANGE handler that changes the text
    // can be entered again.
    auto notify = [this] { NotifyParent(EN_CHANGE); };
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        QObject::connect(e, &QLineEdit::textChanged, Context(), notify);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        QObject::connect(m, &QPlainTextEdit::textChanged, Context(), notify);
}

void CEdit::ApplyWindowText() {
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        e->setText(ToQString(m_text));
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        m->setPlainText(ToQString(m_text));
}

std::u16string CEdit::ReadWindowText() const {
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        return FromQString(e->text());
    if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        return FromQString(m->toPlainText());
    return m_text;
}

void CEdit::SetLimitText(int maxChars) {
    // Zero or less brings back QLineEdit's default limit of 32767; a multi-line edit is not
    // affected.
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        e->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

void CEdit::SetSel(int start, int end) {
    auto* e = qobject_cast<QLineEdit*>(GetWidget());
    if (!e)
        return;
    if (start == 0 && end == -1) {
        e->selectAll();
        return;
    }
    // A negative start removes the selection, whatever the end is.
    if (start < 0) {
        e->deselect();
        return;
    }
    const int len = static_cast<int>(e->text().size());
    // QLineEdit takes a length, not an end: with five characters, (2, 9) selects three from
    // position 2 and (1, -1) selects four from position 1.
    const int stop = end < 0 ? len : std::min(end, len);
    e->setSelection(start, stop - start);
}

void CEdit::SetReadOnly(bool readOnly) {
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget()))
        e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget()))
        m->setReadOnly(readOnly);
    // Keeps GetStyle in step with the widget.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
}

}  // namespace plat
