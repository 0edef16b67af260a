/*
 * Keeps the registered dialog templates and converts dialog units to pixels. A lookup hands out a
 * copy made under the lock, so callers hold no reference into the shared map. For layout,
 * TemplateFont picks the font, DialogBaseUnits measures it and MapDialogRect scales by the result.
 */
#include "platform/ui/dialog_template.h"

#include <QFontMetrics>
#include <QString>
#include <map>
#include <mutex>

#include "platform/ui/qt_convert.h"

namespace plat {
namespace {

std::mutex g_mutex;
std::map<int, DialogTemplate>& Templates() {
    static std::map<int, DialogTemplate> t;
    return t;
}

int MulDiv(int value, int num, int den) {
    const long long p = static_cast<long long>(value) * num;
    // Rounds halves away from zero for a positive den: 5 * 6 / 4 gives (30 + 2) / 4 = 8, and -5
    // gives -8.
    return static_cast<int>((p >= 0 ? p + den / 2 : p - den / 2) / den);
}

}  // namespace

DialogItem Item(int id, ControlKind kind, int x, int y, int cx, int cy, std::u16string text, DWORD extraStyle,
                DWORD exStyle) {
    DialogItem item;
    item.id = id;
    item.kind = kind;
    item.rect = RECT{x, y, x + cx, y + cy};
    item.text = std::move(text);
    item.style = WS_CHILD | WS_VISIBLE | extraStyle;
    item.exStyle = exStyle;
    return item;
}

void RegisterDialogTemplate(DialogTemplate tmpl) {
    std::lock_guard lock(g_mutex);
    const int id = tmpl.id;
    // Registering an id again replaces the earlier template.
    Templates()[id] = std::move(tmpl);
}

std::optional<DialogTemplate> FindDialogTemplate(int id) {
    std::lock_guard lock(g_mutex);
    auto it = Templates().find(id);
    if (it == Templates().end())
        return std::nullopt;
    return it->second;
}

QFont TemplateFont(const std::u16string& face, int points) {
    const QString name = ToQString(face);
    static const char* const kShellFaces[] = {"MS Shell Dlg",         "MS Shell Dlg 2", "MS Sans Serif",
                                              "Microsoft Sans Serif", "Tahoma",         "Segoe UI"};
    QFont font;
    bool shell = false;
    for (const char* f : kShellFaces)
        shell = shell || name.compare(QString::fromLatin1(f), Qt::CaseInsensitive) == 0;
    // For a shell face or an empty name the application's default family stays.
    if (!shell && !name.isEmpty())
        font.setFamily(name);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points > 0 ? points : 8);
    return font;
}

DialogUnits DialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int width =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits u;
    // The text has 52 letters, so this is the rounded average width: 338 pixels give (13 + 1) / 2
    // = 7.
    u.baseX = (width / 26 + 1) / 2;
    u.baseY = fm.height();
    if (u.baseX <= 0)
        u.baseX = 6;
    if (u.baseY <= 0)
        u.baseY = 13;
    return u;
}

RECT MapDialogRect(const DialogUnits& u, const RECT& r) {
    // With units of 6 by 13, x = 50 becomes 75 and y = 14 becomes 23 (22.75 rounded).
    return RECT{MulDiv(r.left, u.baseX, 4), MulDiv(r.top, u.baseY, 8), MulDiv(r.right, u.baseX, 4),
                MulDiv(r.bottom, u.baseY, 8)};
}

}  // namespace plat
