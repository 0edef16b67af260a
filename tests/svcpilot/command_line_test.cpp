// The command line: argument count, command names in any case, and the 9- and 79-character cuts.
#include "svcpilot/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripted_service_manager.h"

namespace svcpilot::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Bundles one command line with its own fake manager and console, so that no log entry or text
// leaks from one table row into the next. "Svc" exists and could be started, so a command that is
// wrongly accepted shows up in the log.
struct CommandRun {
    ScriptedServiceManager scm;
    CapturedConsole console;

    CommandRun() {
        scm.services[L"Svc"].polls = {State(kServiceStopped)};
        scm.services[L"Svc"].pollsAfterStart = {State(kServiceRunning)};
    }
    void operator()(const std::vector<std::wstring>& args) {
        ServiceCommands commands(scm, scm, console);
        // SameTextAscii is the comparison under test here: RunCommandLine gets it as an argument
        // and matches the command names with it.
        RunCommandLine(args, commands, &SameTextAscii);
    }
};

TEST(CommandLineTest, CommandNamesMatchInAnyCase) {
    const std::pair<std::wstring, const char*> cases[] = {
        {L"START", "Service start pending...\nService started successfully.\n"},
        {L"Stop", "Service is already stopped.\n"},
        {L"ReStArT",
         "Service is already stopped.\nService start pending...\nService started successfully.\n"},
    };
    for (const auto& [command, expected] : cases) {
        CommandRun run;
        run({command, L"Svc"});
        EXPECT_EQ(run.console.text, expected);
    }
}

TEST(CommandLineTest, AnythingElseDoesNothingAndPrintsNothing) {
    const std::vector<std::vector<std::wstring>> cases = {
        {},
        {L"start"},
        {L"start", L"Svc", L"extra"},
        {L"restarted", L"Svc"},   // 9 characters, no command
        {L"startstart", L"Svc"},  // 10 characters, cut to "startstar"
        {L"stopXXXXXXX", L"Svc"},
        {L"sta", L"Svc"},
        {L"", L"Svc"},
        {L"st\u00C1rt", L"Svc"},
    };
    for (const auto& args : cases) {
        CommandRun run;
        run(args);
        // OpenManager logs before it does anything else, so an empty log means that not even the
        // manager was opened.
        EXPECT_THAT(run.scm.log, IsEmpty()) << args.size() << " arguments";
        EXPECT_EQ(run.console.text, "");
    }
}

TEST(CommandLineTest, ServiceNameIsCutToSeventyNineCharacters) {
    const std::wstring name79(79, L'n');
    CommandRun run;
    // Only the 79-character name exists. Looked up with the uncut 83 characters, the service would
    // be missing and the message would be about OpenService.
    run.scm.services[name79].polls = {State(kServiceRunning)};
    run({L"start", name79 + L"TAIL"});
    EXPECT_EQ(run.console.text, "Cannot start the service because it is already running\n");
    // Calls() matches by prefix and would also return an uncut name, so the whole entry is
    // compared: after the 79th 'n' comes the space before the rights.
    EXPECT_THAT(run.scm.Calls("Open " + std::string(79, 'n')),
                ElementsAre("Open " + std::string(79, 'n') + " 0xF01FF"));
}

TEST(CommandLineTest, RestartStartsEvenWhenTheStopFailed) {
    CommandRun run;
    run.scm.services[L"Svc"].polls = {State(kServiceRunning)};
    // A refused stop leaves `polls` as it is, so the service still reads as running. The second
    // line of the output can only come from the start half, which shows that it ran.
    run.scm.services[L"Svc"].stopError = 1051;
    run({L"restart", L"Svc"});
    EXPECT_EQ(run.console.text,
              "ControlService failed (1051)\nCannot start the service because it is already running\n");
}

TEST(SameTextAsciiTest, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(SameTextAscii(L"ReStArT", L"restart"));
    EXPECT_FALSE(SameTextAscii(L"restar", L"restart"));
    EXPECT_FALSE(SameTextAscii(L"st\u00E1rt", L"start"));
    EXPECT_FALSE(SameTextAscii(L"s[art", L"s{art"));  // '[' and '{' are 32 apart but are not letters
}

}  // namespace
}  // namespace svcpilot::testing
