/*
 * Turns the argument text into an action, its argument and a log switch. JoinArguments builds the
 * text from argv and ParseCommandLine takes it apart. The log switch is found independently of the
 * first word, so both can apply at once.
 */
#include "netui/app/command_line.h"

#include <array>

#include "platform/sys/utf16.h"

namespace netui {
namespace {

struct ActionWord {
    std::u16string_view word;
    int action;
};

// "-setProfile" is tested first; the rest in table order.
constexpr std::array<ActionWord, 5> kActionWords = {{
    {u"-setProfile", kCmdSetProfile},
    {u"-dumpSSlog", kCmdDumpSSLog},
    {u"-setSWWPS", kCmdSetSWWPS},
    {u"-pinmode", kCmdPinMode},
    {u"-c", kCmdCloseRunning},
}};

}  // namespace

CommandLine ParseCommandLine(std::u16string_view text) {
    CommandLine result;
    if (text.empty())
        return result;

    // Lowered only for this search; the fields below are cut from the original text to keep its
    // case.
    const std::u16string lower = plat::ToLower(text);
    if (lower.find(u"-logon") != std::u16string::npos)
        result.logSwitch = LogSwitch::On;
    else if (lower.find(u"-logoff") != std::u16string::npos)
        result.logSwitch = LogSwitch::Off;

    result.csCmdLine = plat::Trim(text);
    const std::size_t blank = result.csCmdLine.find(u' ');
    if (blank == std::u16string::npos) {
        result.firstWord = result.csCmdLine;
    } else {
        // "-setProfile My Home" gives the word "-setProfile", the argument "My Home" and, in the
        // loop below, action 1.
        result.firstWord = result.csCmdLine.substr(0, blank);
        result.argument = plat::Trim(std::u16string_view(result.csCmdLine).substr(blank + 1));
    }
    for (const ActionWord& entry : kActionWords) {
        if (plat::EqualsNoCase(result.firstWord, entry.word)) {
            result.nCmdAction = entry.action;
            break;
        }
    }
    return result;
}

std::u16string JoinArguments(int argc, const char* const* argv) {
    std::u16string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += u' ';
        // A null entry becomes an empty word, though its blank is still added.
        joined += plat::Utf8ToUtf16(argv[i] != nullptr ? argv[i] : "");
    }
    return joined;
}

}  // namespace netui
