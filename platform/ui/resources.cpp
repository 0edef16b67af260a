/*
 * Finds pictures by building a Qt resource path from kind, id and scale, and keeps strings in a
 * mutex-guarded map that is filled at run time. The image and icon loaders both go through
 * ResourcePath, so the naming scheme lives in one place. A missing string gives nullopt.
 */
#include "platform/ui/resources.h"

#include <QFile>
#include <QGuiApplication>
#include <map>
#include <mutex>

namespace plat {
namespace {

const char* Folder(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Png:
            return "png";
        case ResourceKind::Gif:
            return "gif";
        case ResourceKind::Icon:
            return "icon";
        case ResourceKind::Bitmap:
            break;
    }
    return "bitmap";
}

std::mutex g_stringsMutex;
// Built on first use, so a string can be registered from another source file's static initializer.
// Callers hold g_stringsMutex for as long as they use the reference.
std::map<int, std::u16string>& Strings() {
    static std::map<int, std::u16string> s;
    return s;
}

}  // namespace

QString ResourcePath(ResourceKind kind, int id, bool twoX) {
    const char* ext = kind == ResourceKind::Gif ? ".gif" : ".png";
    return QStringLiteral(":/res/%1/%2%3%4")
        .arg(QLatin1String(Folder(kind)))
        .arg(id)
        .arg(twoX ? QStringLiteral("@2x") : QString())
        .arg(QLatin1String(ext));
}

QImage LoadResourceImage(ResourceKind kind, int id) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (ratio > 1.0 && kind != ResourceKind::Gif) {
        QImage big(ResourcePath(kind, id, true));
        if (!big.isNull()) {
            // The ratio is that of the picture, not of the screen: a 64-pixel @2x file takes 32
            // logical pixels even on a screen with ratio 1.5.
            big.setDevicePixelRatio(2.0);
            return big;
        }
    }
    return QImage(ResourcePath(kind, id));
}

QIcon LoadResourceIcon(int id) {
    QIcon icon;
    for (bool twoX : {false, true}) {
        const QString path = ResourcePath(ResourceKind::Icon, id, twoX);
        if (QFile::exists(path))
            icon.addFile(path);
    }
    return icon;
}

QSize LogicalSize(const QImage& image) {
    return image.deviceIndependentSize().toSize();
}

void RegisterStringResource(int id, std::u16string text) {
    std::lock_guard lock(g_stringsMutex);
    Strings()[id] = std::move(text);
}

std::optional<std::u16string> LoadStringResource(int id) {
    std::lock_guard lock(g_stringsMutex);
    auto it = Strings().find(id);
    if (it == Strings().end())
        return std::nullopt;
    // The copy is made while the lock is still held, so a later registration of the same id cannot
    // change it.
    return it->second;
}

}  // namespace plat
