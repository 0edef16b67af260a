// Kitlaunch.exe under Wine, with our two test payloads: the choice by Windows version, the
// temporary path and its fallback, the exact command line, the wait and the delete.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "wine_program.h"

namespace {

namespace fs = std::filesystem;
using netui_test::BackgroundChild;
using netui_test::Environment;
using netui_test::ReadFile;
using netui_test::RunChild;
using netui_test::WindowsProgram;
using netui_test::WineCommand;
using netui_test::WinePath;

using Record = std::map<std::string, std::string>;

// Splits at the first '=' only, so a value may hold more of them, as a command line with
// INSTALLDIR= does. Lines without '=' are skipped, a repeated key keeps its last value, and empty
// text gives an empty record.
Record ParseRecord(const std::string& text) {
    Record record;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            record[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return record;
}

// Arguments with quotes, backslashes and runs of blanks, which must reach the installer byte for byte.
const std::string kTrickyArgs =
    "/S /v\"/qn INSTALLDIR=\\\"C:\\Program Files\\Vendor\\\"\"  --log  \"a b\" x\\\\";

struct LaunchRun {
    Record report;  // from the runner: launcher_pid, exit
    // Kept as raw text because the tests compare it whole, with its leading and trailing newlines.
    std::string debug;
    Record payload;  // what the payload saw; empty when no payload ran
};

// Gives each test a folder of its own that holds the launcher copy, the default temporary folder
// and the files written by the runner and the payload. A test places a launcher, calls Launch, and
// then compares the returned records with paths built from work_.
class KitlaunchWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // NETUI_WINE_PREFIX must be set, since a path cannot be made from a null pointer. The
        // folder lies beside the prefix, not inside it.
        work_ = fs::path(std::getenv("NETUI_WINE_PREFIX")).parent_path() / "kitlaunch-wine" / test;
        // Clears what an earlier run left, so that an old Setup.exe or record cannot decide a
        // check.
        fs::remove_all(work_);
        fs::create_directories(work_ / "tmp");
    }

    // A copy of the launcher under its own name, so that each test's Windows version is its own.
    fs::path PlaceLauncher(const std::string& fileName) {
        const fs::path launcher = work_ / fileName;
        // Overwriting lets one test place the same name twice, as the fallback test does in its
        // loop.
        fs::copy_file(WindowsProgram("test-bin/Kitlaunch.exe"), launcher,
                      fs::copy_options::overwrite_existing);
        return launcher;
    }

    // Runs the launcher through the runner. `tmp` is the Windows TMP the launcher sees (empty: work/tmp).
    LaunchRun Launch(const fs::path& launcher, const std::string& version, const std::string& args,
                     std::string tmp = {}, Environment extra = {}) {
        // An empty string selects the default, so no test can hand over an empty TMP this way. The
        // trailing backslash matters because the expected target is this text with "Setup.exe" put
        // directly behind it.
        if (tmp.empty())
            tmp = WinePath((work_ / "tmp").string()) + "\\";
        // The arguments travel in the environment rather than on the runner's command line, so no
        // quoting step on the way can change them. The runner does not read the last entry; it is
        // inherited down to the payload, which opens that file.
        Environment env = {{"KITLAUNCH_RUN_LAUNCHER", WinePath(launcher.string())},
                           {"KITLAUNCH_RUN_ARGS", args},
                           {"KITLAUNCH_RUN_TMP", tmp},
                           {"KITLAUNCH_RUN_VERSION", version},
                           {"KITLAUNCH_RUN_REPORT", WinePath((work_ / "report.txt").string())},
                           {"KITLAUNCH_RUN_DEBUG", WinePath((work_ / "debug.txt").string())},
                           {"KITLAUNCH_PAYLOAD_RECORD", WinePath((work_ / "payload.txt").string())}};
        env.insert(env.end(), extra.begin(), extra.end());
        // The payload appends to its record. Without this, a run that starts no payload would
        // still show the record of the run before it in the same test.
        fs::remove(work_ / "payload.txt");
        // Output goes nowhere: a process the installer leaves running must not hold the test up.
        BackgroundChild runner(WineCommand(WindowsProgram("test-bin/kitlaunch_launch_runner.exe")), env);
        // The runner returns 2 for a missing setting, 3 if the Windows version cannot be set, 4 if
        // the launcher does not start and 5 if its output files cannot be written. It writes them
        // last, so they may be read only after this wait.
        EXPECT_EQ(runner.Wait(), 0) << "the runner could not start or follow the launcher";
        LaunchRun result{ParseRecord(ReadFile((work_ / "report.txt").string())),
                         ReadFile((work_ / "debug.txt").string()),
                         ParseRecord(ReadFile((work_ / "payload.txt").string()))};
        // A missing key reads as "" here and fails the comparison instead of throwing. The payload
        // itself ends with 7, so "0" also shows that its exit code is not passed on.
        EXPECT_EQ(result.report["exit"], "0") << "the launcher always ends with 0";
        return result;
    }

    // Any id other than 129 gives the size of the newer payload.
    static std::uintmax_t PayloadSize(int id) {
        return fs::file_size(WindowsProgram(id == 129 ? "test-bin/kitlaunch_test_payload_old.exe"
                                                      : "test-bin/kitlaunch_test_payload_new.exe"));
    }

    // The same text Launch uses by default, so expected paths match what the launcher was given.
    std::string TmpWindows() const { return WinePath((work_ / "tmp").string()) + "\\"; }

    fs::path work_;
};

TEST_F(KitlaunchWineTest, WindowsVersionChoosesThePayloadWhichRunsWithTheExactArguments) {
    // The border lies between win7 (6.1) and win8 (6.2).
    const std::pair<const char*, int> cases[] = {{"winxp", 129}, {"vista", 129}, {"win7", 129},
                                                 {"win8", 130},  {"win81", 130}, {"win10", 130}};
    for (const auto& [version, id] : cases) {
        SCOPED_TRACE(version);
        // The runner stores the version in Wine's registry under the program's file name, so a
        // name such as kl_winxp.exe keeps one case's setting away from the next.
        const fs::path launcher = PlaceLauncher(std::string("kl_") + version + ".exe");
        const LaunchRun run = Launch(launcher, version, kTrickyArgs);

        const std::string target = TmpWindows() + "Setup.exe";
        const std::string commandLine = target + " " + kTrickyArgs;
        // at() throws when the key is missing, so a payload that never ran fails the test here.
        EXPECT_EQ(run.payload.at("payload"), std::to_string(id));
        EXPECT_EQ(run.payload.at("path"), target);
        EXPECT_EQ(run.payload.at("size"), std::to_string(PayloadSize(id)));
        EXPECT_EQ(run.payload.at("cmdline"), commandLine);
        // The launcher must be the direct parent, with no shell or helper between the two.
        EXPECT_EQ(run.payload.at("parent_pid"), run.report.at("launcher_pid"));
        EXPECT_EQ(run.payload.at("parent_exe"), launcher.filename().string());
        // Compared whole, so the launcher may send no other debugger text.
        EXPECT_EQ(run.debug, "\n[" + commandLine + "]\n");
        EXPECT_FALSE(fs::exists(work_ / "tmp" / "Setup.exe")) << "the installer is deleted after it ended";
    }
}

// The payload sleeps 1500 ms and only then looks for its own file. Without the sleep setting it
// writes no "exists_at_end" line at all.
TEST_F(KitlaunchWineTest, NoArgumentsLeaveATrailingBlankAndTheLauncherWaitsForTheInstaller) {
    const LaunchRun run =
        Launch(PlaceLauncher("kl_noargs.exe"), "win10", "", {}, {{"KITLAUNCH_PAYLOAD_SLEEP_MS", "1500"}});
    EXPECT_EQ(run.payload.at("cmdline"), TmpWindows() + "Setup.exe ");
    EXPECT_EQ(run.payload.at("exists_at_end"), "1") << "deleted while the installer still ran";
    EXPECT_FALSE(fs::exists(work_ / "tmp" / "Setup.exe"));
}

TEST_F(KitlaunchWineTest, TempFolderWithBlanksStandsUnquoted) {
    fs::create_directories(work_ / "my temp dir");
    const std::string tmp = WinePath((work_ / "my temp dir").string()) + "\\";
    const LaunchRun run = Launch(PlaceLauncher("kl_blanks.exe"), "win7", "/quiet", tmp);
    EXPECT_EQ(run.payload.at("path"), tmp + "Setup.exe");
    // The blanks in the folder bring no quotes into the command line, and the path check above
    // shows that the right program still ran.
    EXPECT_EQ(run.payload.at("cmdline"), tmp + "Setup.exe /quiet");
    EXPECT_FALSE(fs::exists(work_ / "my temp dir" / "Setup.exe"));
}

TEST_F(KitlaunchWineTest, ExistingLargerSetupExeIsTruncatedAndReplaced) {
    { std::ofstream(work_ / "tmp" / "Setup.exe", std::ios::binary) << std::string(3 * 1024 * 1024, 'J'); }
    // The file planted above is 3145728 bytes of 'J'. If a smaller payload were written over it
    // without truncation, the old tail would remain and show in the reported size.
    const LaunchRun run = Launch(PlaceLauncher("kl_overwrite.exe"), "win10", "");
    EXPECT_EQ(run.payload.at("payload"), "130");
    EXPECT_EQ(run.payload.at("size"), std::to_string(PayloadSize(130)));
}

TEST_F(KitlaunchWineTest, OnlyTheStartedProcessIsWaitedFor) {
    const fs::path childRecord = work_ / "child.txt";
    // The payload starts this command line without waiting for it. The child sleeps 5000 ms before
    // it writes its record, so a missing record right after Launch means that nobody waited for
    // the child.
    const std::string child = WinePath(WindowsProgram("test-bin/kitlaunch_test_child.exe")) + " 5000 " +
                              WinePath(childRecord.string());
    const LaunchRun run =
        Launch(PlaceLauncher("kl_child.exe"), "win10", "", {}, {{"KITLAUNCH_PAYLOAD_CHILD", child}});
    EXPECT_EQ(run.payload.at("child_started"), "1");
    EXPECT_FALSE(fs::exists(work_ / "tmp" / "Setup.exe")) << "deleted as soon as the installer itself ended";
    EXPECT_FALSE(fs::exists(childRecord)) << "the launcher waited for the installer's child too";

    // Let the child finish, so that nothing of this test outlives it.
    for (int i = 0; i < 150 && !fs::exists(childRecord); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The loop gives up after 150 times 100 ms, 15 seconds against the child's 5. The record's
    // arrival proves that the child did run and was merely not finished earlier.
    EXPECT_TRUE(fs::exists(childRecord));
}

TEST_F(KitlaunchWineTest, UnusableTempFolderFallsBackToTheLaunchersFolder) {
    // Folder and file name would not fit 259 characters; a folder longer than the buffer is not readable.
    const std::string tooLongForTheName = "C:\\" + std::string(250, 'a') + "\\";
    const std::string tooLongForTheBuffer = "C:\\" + std::string(300, 'b') + "\\";
    // The first folder has 3 + 250 + 1 = 254 characters, and the 9 of "Setup.exe" make 263. The
    // second has 304 on its own.
    for (const std::string& tmp : {tooLongForTheName, tooLongForTheBuffer}) {
        SCOPED_TRACE(tmp.size());
        const LaunchRun run = Launch(PlaceLauncher("kl_fallback.exe"), "win7", "-x", tmp);
        const std::string target = WinePath(work_.string()) + "\\Setup.exe";
        EXPECT_EQ(run.payload.at("path"), target);
        EXPECT_EQ(run.payload.at("cmdline"), target + " -x");
        EXPECT_EQ(run.debug, "\n[" + target + " -x]\n");
        EXPECT_FALSE(fs::exists(work_ / "Setup.exe"));
    }
}

TEST_F(KitlaunchWineTest, LauncherNamedSetupExeNeverReplacesOrStartsItself) {
    const fs::path launcher = PlaceLauncher("Setup.exe");
    const std::string before = ReadFile(launcher.string());
    // The 304-character folder forces the fallback, whose target beside the launcher is then the
    // launcher's own file.
    const LaunchRun run = Launch(launcher, "win10", "", "C:\\" + std::string(300, 'c') + "\\");
    EXPECT_TRUE(run.payload.empty()) << "something was started";
    EXPECT_EQ(ReadFile(launcher.string()), before);
    EXPECT_EQ(run.debug, "Setup.exe is the launcher itself");
}

TEST_F(KitlaunchWineTest, FailedWriteStartsNothingThatLayThere) {
    // A stale installer an earlier run still holds open (sharing reads only) cannot be replaced.
    const fs::path stale = work_ / "tmp" / "Setup.exe";
    // A working payload is laid here rather than junk, so that starting it would leave a record
    // and fail the check below.
    fs::copy_file(WindowsProgram("test-bin/kitlaunch_test_payload_new.exe"), stale);
    const fs::path ready = work_ / "held.txt";
    BackgroundChild holder(WineCommand(WindowsProgram("test-bin/kitlaunch_test_child.exe"),
                                       {"hold", WinePath(stale.string()), WinePath(ready.string())}));
    for (int i = 0; i < 100 && !fs::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Without the hold in place the launcher could simply replace the file, and the test would
    // prove nothing.
    ASSERT_TRUE(fs::exists(ready));

    // The holder lets go about three seconds after it reports ready, so the launcher's write has
    // to be tried within that time.
    const LaunchRun run = Launch(PlaceLauncher("kl_locked.exe"), "win7", "");
    EXPECT_TRUE(run.payload.empty()) << "the launcher started a file it had not written";
    EXPECT_EQ(run.debug, "");
    // Exit code 0 confirms that the holder had opened the file, and waiting for it releases the
    // file before the test ends.
    EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(KitlaunchWineTest, ResourcesCarryPayloadsVersionManifestAndIcon) {
    const fs::path rc = work_ / "resources.rc";
    // windres reads the program's resources back as rc text, so the strings below depend on its
    // layout. In that text a quote inside a string is doubled.
    const auto run = RunChild({std::getenv("NETUI_WINDRES"), "-i", WindowsProgram("test-bin/Kitlaunch.exe"),
                               "-O", "rc", "-o", rc.string()});
    ASSERT_EQ(run.exitCode, 0);
    const std::string text = ReadFile(rc.string());
    for (const char* expected :
         {"LANGUAGE 0, 0\n\n129 \"BIN\"", "130 \"BIN\"", "128 14 /* RT_GROUP_ICON */",
          "FILEVERSION 1, 0, 0, 2", "VALUE \"FileDescription\", \"Setup.exe\"",
          "VALUE \"FileVersion\", \"1.0.0.1\"", "VALUE \"InternalName\", \"Kitlaunch.exe\"",
          "VALUE \"OriginalFilename\", \"Kitlaunch.exe\"", "1 24 /* RT_MANIFEST */",
          "<assembly xmlns=\"\"urn:schemas-microsoft-com:asm.v1\"\" manifestVersion=\"\"1.0\"\">"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(text.find("requestedExecutionLevel"), std::string::npos)
        << "the manifest asks for no execution level";
}

}  // namespace
