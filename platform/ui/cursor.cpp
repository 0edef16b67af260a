/*
 * Maps the named cursors to Qt shapes and shows the wait cursor while a CWaitCursor lives.
 */
#include "platform/ui/cursor.h"

#include <QGuiApplication>

namespace plat {

QCursor LoadStandardCursor(StdCursor which) {
    switch (which) {
        case StdCursor::Hand:
            return QCursor(Qt::PointingHandCursor);
        case StdCursor::Wait:
            return QCursor(Qt::WaitCursor);
        case StdCursor::IBeam:
            return QCursor(Qt::IBeamCursor);
        case StdCursor::Arrow:
            break;
    }
    return QCursor(Qt::ArrowCursor);
}

CWaitCursor::CWaitCursor() {
    // Qt stacks override cursors, so nested scopes keep the wait cursor until the outermost one
    // ends.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}
CWaitCursor::~CWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace plat
