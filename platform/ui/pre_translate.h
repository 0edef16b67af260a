// The PreTranslateMessage chain: a key or mouse message is offered to its window and then to each
// parent up to the top-level window; the first that answers TRUE eats it. Internal to the layer.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat::detail {

bool IsInputMessage(UINT message);
// GUI thread. True when some window of the chain ate the message.
bool WalkPreTranslate(MSG& msg);

}  // namespace plat::detail
