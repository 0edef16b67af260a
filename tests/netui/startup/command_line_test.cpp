// The command line: which action the first word picks, what its argument is, and the log switches
// found anywhere in it.
#include "netui/app/command_line.h"

#include <gtest/gtest.h>

namespace {

using netui::LogSwitch;

struct Case {
    std::u16string_view text;
    int action;
    std::u16string_view argument;
    LogSwitch log;
};

const Case kCases[] = {
    {u"", netui::kCmdNone, u"", LogSwitch::None},
    {u"-setProfile Home", netui::kCmdSetProfile, u"Home", LogSwitch::None},
    {u"  -SETPROFILE   My Home Net  ", netui::kCmdSetProfile, u"My Home Net", LogSwitch::None},
    {u"-setProfile", netui::kCmdSetProfile, u"", LogSwitch::None},
    {u"-dumpSSlog /tmp/Scan List.txt", netui::kCmdDumpSSLog, u"/tmp/Scan List.txt", LogSwitch::None},
    {u"-setswwps /tmp/wps.log", netui::kCmdSetSWWPS, u"/tmp/wps.log", LogSwitch::None},
    {u"-pinmode", netui::kCmdPinMode, u"", LogSwitch::None},
    {u"-C", netui::kCmdCloseRunning, u"", LogSwitch::None},
    // Only a whole first word selects: a switch with more letters is no action.
    {u"-close", netui::kCmdNone, u"", LogSwitch::None},
    {u"-setProfileX name", netui::kCmdNone, u"name", LogSwitch::None},
    {u"-logon", netui::kCmdNone, u"", LogSwitch::On},
    {u"-LogOff", netui::kCmdNone, u"", LogSwitch::Off},
    // "-logon" wins over "-logoff" wherever both stand.
    {u"-logoff -logon", netui::kCmdNone, u"-logon", LogSwitch::On},
    // The switches are found anywhere, also inside an argument, which keeps them.
    {u"-setProfile my-LOGON-net", netui::kCmdSetProfile, u"my-LOGON-net", LogSwitch::On},
    {u"-dumpSSlog f.txt -logoff", netui::kCmdDumpSSLog, u"f.txt -logoff", LogSwitch::Off},
};

TEST(CommandLine, FirstWordActionArgumentAndLogSwitches) {
    for (const Case& c : kCases) {
        const netui::CommandLine parsed = netui::ParseCommandLine(c.text);
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(parsed.nCmdAction, c.action);
        EXPECT_EQ(parsed.argument, c.argument);
        EXPECT_EQ(parsed.logSwitch, c.log);
    }
}

TEST(CommandLine, ArgumentsAreJoinedWithBlanksAfterTheProgramName) {
    const char* argv[] = {"/opt/netui", "-setProfile", "Caf\xc3\xa9", "Net", nullptr};
    EXPECT_EQ(netui::JoinArguments(4, argv), u"-setProfile Caf\u00e9 Net");
    EXPECT_EQ(netui::JoinArguments(1, argv), u"");
}

}  // namespace
