// Why no kernel object came from the wireless service library, in words a user can act on:
// which file was looked for, in which folder, and what was wrong with it.
#pragma once

#include <string>

namespace netui {

// The text of start-up's message when the kernel is missing, for the program folder `folder`.
std::u16string DescribeMissingKernel(const std::u16string& folder);

}  // namespace netui
