// The program's command line: the action its first word selects, that word's argument, and the
// log switches that may stand anywhere in it.
#pragma once

#include <string>
#include <string_view>

namespace netui {

// m_nCmdAction values.
inline constexpr int kCmdNone = 0;
inline constexpr int kCmdSetProfile = 1;    // "-setProfile" name
inline constexpr int kCmdDumpSSLog = 2;     // "-dumpSSlog" file
inline constexpr int kCmdSetSWWPS = 3;      // "-setSWWPS" value
inline constexpr int kCmdPinMode = 4;       // "-pinmode"
inline constexpr int kCmdCloseRunning = 5;  // "-c"

enum class LogSwitch { None, On, Off };

struct CommandLine {
    std::u16string csCmdLine;  // the command line, trimmed
    std::u16string firstWord;  // up to the first blank
    std::u16string argument;   // the rest, trimmed, case kept
    int nCmdAction = kCmdNone;
    LogSwitch logSwitch = LogSwitch::None;
};

// Splits and classifies the text after the program name. "-logon" is searched anywhere without
// regard to case, "-logoff" only when "-logon" is absent; the first word is compared whole,
// without regard to case.
CommandLine ParseCommandLine(std::u16string_view text);

// The command line as the framework hands it over: the arguments after the program name, joined
// by blanks.
std::u16string JoinArguments(int argc, const char* const* argv);

}  // namespace netui
