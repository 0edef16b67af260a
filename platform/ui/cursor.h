// The system cursors the dialogs name (IDC_ARROW, IDC_HAND, IDC_WAIT) and the wait cursor shown
// for the length of a scope (CWaitCursor). GUI thread.
#pragma once

#include <QCursor>

namespace plat {

enum class StdCursor { Arrow, Hand, Wait, IBeam };

QCursor LoadStandardCursor(StdCursor which);

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace plat
