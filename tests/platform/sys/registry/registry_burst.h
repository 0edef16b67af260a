// What the burst helper writes, shared by the helper and the tests that check it.
#pragma once

#include <string>

#include "platform/sys/utf16.h"

namespace registry_test {

inline std::u16string BurstName(const std::u16string& tag, unsigned long index) {
    return tag + plat::FromInt(static_cast<long long>(index));
}

// 8 KB per value, so that a commit spans several pages and a kill can land inside one.
inline std::u16string BurstText(const std::u16string& tag, unsigned long index) {
    return tag + u"-" + plat::FromInt(static_cast<long long>(index)) + u"|" + std::u16string(4000, u'x');
}

}  // namespace registry_test
