// Message boxes with the icons, button sets and results of MessageBoxW, from any thread.
//
// A box is a dialog (class "#32770", found by FindWindow under its caption) shown on the GUI
// thread; the calling thread waits for the answer. Tests answer ahead of time through
// MessageBoxAnswers: a queued answer is returned without showing anything, and the box is recorded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type);

struct MessageBoxRecord {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    int answer = 0;
};

class MessageBoxAnswers {
public:
    // The next box (on any thread) returns `answer` (IDOK, IDYES, ...) instead of being shown.
    static void SetNextAnswer(int answer);
    // Drops queued answers and the record of answered boxes.
    static void Reset();
    // The boxes answered from the queue so far, oldest first.
    static std::vector<MessageBoxRecord> Answered();
};

}  // namespace plat
