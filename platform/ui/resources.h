// The program's built-in pictures and strings, found by resource id.
//
// Pictures live in the Qt resource system under ":/res/<kind>/<id>.png", with an optional
// "<id>@2x.png" drawn at twice the size for screens at 200 %; strings are registered by the
// program. Loading a missing resource gives a null image (callers fall back, as the dialogs do
// when a bitmap file is missing).
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace plat {

enum class ResourceKind { Bitmap, Png, Gif, Icon };

// The path of a resource picture (":/res/bitmap/231.png"), whether or not it exists.
QString ResourcePath(ResourceKind kind, int id, bool twoX = false);

// A bitmap or PNG picture; on a screen with a device pixel ratio above 1 the @2x version is
// returned with that ratio set, so it draws at the same logical size.
QImage LoadResourceImage(ResourceKind kind, int id);
// An icon with every size the resources hold (16 px and its @2x, for the tray).
QIcon LoadResourceIcon(int id);
// The size an image takes on screen, in logical pixels.
QSize LogicalSize(const QImage& image);

void RegisterStringResource(int id, std::u16string text);
std::optional<std::u16string> LoadStringResource(int id);

}  // namespace plat
