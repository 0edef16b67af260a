// The application object for GUI tests: built once on the main thread, on the offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "platform/ui/ui_thread.h"

namespace uitest {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "gui-test";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

inline ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Runs the GUI thread's events until `done` holds (five seconds at most).
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return plat::ProcessEventsUntil(done, timeoutMs);
}

inline void PumpFor(int ms) {
    plat::ProcessEventsUntil([] { return false; }, ms);
}

}  // namespace uitest
