// The single-instance protocol between real netui processes: a further start shows the running
// one, hands it a command or closes it, and ends; a killed instance leaves nothing that stops the
// next start.
#include <gtest/gtest.h>

#include "netui_instances.h"

namespace {

using e2e::NetuiInstances;

// Matched as a substring of the log lines, so it must agree exactly with what netui writes.
constexpr const char* kShownLine = "Show Main Window - 9 - onShowWindow";

class SingleInstance : public NetuiInstances {
protected:
    // A further start without arguments: once its show request has been served, every message
    // posted by an earlier start has been handled too.
    void Sync(const e2e::Instance& first) {
        // The log keeps growing, so the count before the start is the baseline: with two such
        // lines present, Sync waits for the third.
        const int shown = CountLines(first, kShownLine);
        ASSERT_EQ(RunToEnd({}), 0);
        ASSERT_TRUE(WaitForLines(first, kShownLine, shown + 1)) << ReadLog(first);
    }
};

TEST_F(SingleInstance, SecondStartShowsTheFirstAndEnds) {
    e2e::Instance* first = StartFirst();
    EXPECT_EQ(RunToEnd({}), 0);
    EXPECT_TRUE(WaitForLines(*first, "Show Main Window - 1 - another instance called")) << ReadLog(*first);
    EXPECT_TRUE(WaitForLines(*first, kShownLine)) << ReadLog(*first);
    EXPECT_TRUE(WindowAnswers()) << "the first instance runs on";
    // TearDown reports an instance that still runs as a failure, so the test closes it and waits
    // for its exit.
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0);
}

TEST_F(SingleInstance, WithoutTheAdapterASecondStartIsOnlyLogged) {
    // Has to come before the start, which fixes the scenario the process gets.
    UseAbsentAdapter();
    e2e::Instance* first = StartFirst();
    EXPECT_EQ(RunToEnd({}), 0);
    EXPECT_TRUE(
        WaitForLines(*first, "Show Main Window - 1-0 - another instance called - But no Card Connect"))
        << ReadLog(*first);
    // Checked after the refusal has been logged; before that, a count of 0 would prove nothing.
    EXPECT_EQ(CountLines(*first, kShownLine), 0);
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0);
}

TEST_F(SingleInstance, LogSwitchesOfAFurtherStartSwitchTheRunningLog) {
    e2e::Instance* first = StartFirst({});  // log off
    // The switch travels before the hand-over, so the hand-over's own line shows the log's state.
    EXPECT_EQ(RunToEnd({"-dumpSSlog", "quiet.txt"}), 0);
    // The switch is also part of the handed-over text, which is why the expected line ends in
    // "-logon".
    EXPECT_EQ(RunToEnd({"-dumpSSlog", "on.txt", "-logon"}), 0);
    ASSERT_TRUE(WaitForLines(*first, "Handed over DumpSSLogFile = [on.txt -logon]")) << ReadLog(*first);
    // The capitals also check that the switch is recognised regardless of case.
    EXPECT_EQ(RunToEnd({"-dumpSSlog", "off.txt", "-LOGOFF"}), 0);
    EXPECT_EQ(RunToEnd({"-dumpSSlog", "again.txt", "-logon"}), 0);
    // Waiting for this last hand-over gives the earlier ones time to reach the log before the zero
    // counts below are taken.
    ASSERT_TRUE(WaitForLines(*first, "Handed over DumpSSLogFile = [again.txt -logon]")) << ReadLog(*first);
    EXPECT_EQ(CountLines(*first, "quiet.txt"), 0);
    EXPECT_EQ(CountLines(*first, "off.txt"), 0) << ReadLog(*first);
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0);
}

// One action: its command-line word, the registry value that receives the argument, and the same
// value name in narrow text for the log line.
struct HandOverCase {
    const char* word;
    const char16_t* value;
    const char* valueName;
};
const HandOverCase kHandOvers[] = {
    {"-setProfile", u"ChangeProfile", "ChangeProfile"},
    {"-dumpSSlog", u"DumpSSLogFile", "DumpSSLogFile"},
    {"-setSWWPS", u"DumpSWWPSLogFile", "DumpSWWPSLogFile"},
};

TEST_F(SingleInstance, HandOverActionsStoreTheirArgumentPostAndEnd) {
    e2e::Instance* first = StartFirst();
    for (const HandOverCase& c : kHandOvers) {
        SCOPED_TRACE(c.word);
        // Separate arguments are joined by one space, while the double space inside the second
        // must survive: the result is "My Home  Net".
        EXPECT_EQ(RunToEnd({c.word, "My", "Home  Net"}), 0);
        EXPECT_EQ(AppValue(c.value), u"My Home  Net");
        EXPECT_TRUE(WaitForLines(*first, std::string("Handed over ") + c.valueName + " = [My Home  Net]"))
            << ReadLog(*first);
    }
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0);
}

TEST_F(SingleInstance, HandOverActionsWithoutArgumentStoreAndPostNothing) {
    e2e::Instance* first = StartFirst();
    for (const HandOverCase& c : kHandOvers) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(RunToEnd({c.word}), 0);
        EXPECT_EQ(AppValue(c.value), u"<none>");
    }
    // Without this, a hand-over message still on its way could be missed by the zero count.
    Sync(*first);
    EXPECT_EQ(CountLines(*first, "Handed over"), 0) << ReadLog(*first);
    EXPECT_TRUE(WindowAnswers());
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0);
}

TEST_F(SingleInstance, CloseEndsTheRunningInstance) {
    e2e::Instance* first = StartFirst();
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0) << ReadLog(*first);
    // Counted after the exit, when the log is complete; exactly one shows that the close was
    // handled once.
    EXPECT_EQ(CountLines(*first, "****WM_SET_CLOSE_EVENT****"), 1);
    EXPECT_EQ(CountLines(*first, "Hide Main Window - 7 - ExitProcess"), 1);
    EXPECT_FALSE(WindowAnswers());
}

TEST_F(SingleInstance, CloseWithoutARunningInstanceEndsAtOnce) {
    // Uses Start because no window is expected to answer, which StartFirst would wait for.
    e2e::Instance* alone = Start({"-C"});
    EXPECT_EQ(WaitForExit(*alone), 0) << ReadLog(*alone);
    EXPECT_FALSE(WindowAnswers());
    // It left nothing behind that makes the next start a further instance.
    e2e::Instance* first = StartFirst();
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0);
}

TEST_F(SingleInstance, PinModeInASecondInstanceChangesNothingInTheFirst) {
    e2e::Instance* first = StartFirst();
    const std::size_t before = ReadLog(*first).size();
    EXPECT_EQ(RunToEnd({"-pinmode"}), 0);
    Sync(*first);
    // Keeps only the text logged since the size was taken, so lines from the first instance's own
    // start cannot match below.
    const std::string added = ReadLog(*first).substr(before);
    for (const char* foreign : {"Handed over", "WM_SET_CLOSE_EVENT", "ExitProces", "Log"})
        EXPECT_EQ(added.find(foreign), std::string::npos) << foreign << " in:\n" << added;
    EXPECT_TRUE(WindowAnswers());
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*first), 0);
}

TEST_F(SingleInstance, AKilledInstanceDoesNotStopTheNextStart) {
    e2e::Instance* killed = StartFirst();
    // An assertion, because the unlimited wait below would hang if the kill had failed.
    ASSERT_TRUE(killed->process.Kill());
    killed->process.Wait(plat::INFINITE);
    EXPECT_FALSE(WindowAnswers());

    // StartFirst waits for an answering window, so this passes only if the new process became a
    // running instance itself.
    e2e::Instance* next = StartFirst();
    Sync(*next);  // the next start is the running instance now, and the protocol works
    EXPECT_EQ(RunToEnd({"-c"}), 0);
    EXPECT_EQ(WaitForExit(*next), 0) << ReadLog(*next);
}

}  // namespace
