// Real netui processes for end-to-end tests: each test gets its own registry store, runtime root,
// runtime folder and home in a temporary folder (so test programs can run in parallel), the
// offscreen platform, a fast clock and no system bus (the simulator's service is used).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/process.h"

namespace e2e {

struct Instance {
    plat::Process process;
    std::string logPath;  // what the process wrote on stdout and stderr
};

class NetuiInstances : public ::testing::Test {
protected:
    static constexpr char16_t kTitle[] = u"VELMORA KG505v2 Airway Guide";

    void SetUp() override;
    void TearDown() override;

    // Replaces the scenario by the bundled one with the adapter absent.
    void UseAbsentAdapter();
    // Starts netui with `args`; its output goes to a log file of its own.
    Instance* Start(const std::vector<std::string>& args);
    // Starts a first instance (log on) and waits until its window answers.
    Instance* StartFirst(const std::vector<std::string>& args = {"-logon"});
    // Runs a further start to its end; its exit code, or -1 when it did not end in time.
    int RunToEnd(const std::vector<std::string>& args);

    bool WindowAnswers() const;
    bool WaitForWindow();
    static std::string ReadLog(const Instance& instance);
    static int CountLines(const Instance& instance, const std::string& text);
    static bool WaitForLines(const Instance& instance, const std::string& text, int count = 1);
    // The exit code once the process has ended within a few seconds, else -1.
    static int WaitForExit(Instance& instance);

    // A registry value of the application key, or "<none>".
    std::u16string AppValue(const std::u16string& name) const;

    std::string m_root;

private:
    std::string m_scenario;
    std::vector<std::unique_ptr<Instance>> m_instances;
};

}  // namespace e2e
