/*
 * Tests for one embedded icon to tell whether the pictures were built in.
 */
#include "netui/resources/resource_ids.h"

#include <QFile>

namespace netui::res {

bool PicturesBuiltIn() {
    return QFile::exists(QStringLiteral(":/res/icon/128.png"));
}

}  // namespace netui::res
