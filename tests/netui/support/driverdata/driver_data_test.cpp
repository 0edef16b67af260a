/*
 * Checks which program RunDriverDataPreparation starts, with which arguments, and what it logs.
 * The fixture points the module path at a program folder and passes the path of a record file
 * through the environment. The started tool leaves its name and arguments in that file, and the
 * tests poll it because the call does not wait for the tool. A debug sink collects the log text as
 * a second view of the same command line. Registry values and the chipset family on the fake
 * kernel steer the outcome.
 */
#include "netui/support/driver_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "netui/support/log.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/module_path.h"
#include "platform/sys/system_version.h"
#include "tests/netui/support/settings/fake_kernel.h"

namespace netui {
namespace {

namespace fs = std::filesystem;

// One run of the tool as it recorded it.
struct ToolRun {
    std::string program;
    std::vector<std::string> args;
};

class DriverDataTest : public test::KernelTest {
protected:
    // The base SetUp comes first because folder() and the fake kernel are used right after it. The
    // environment variable has to be in place before a run starts, since a child process gets its
    // environment at start.
    void SetUp() override {
        test::KernelTest::SetUp();
        m_record = folder() / "tool.record";
        setenv("DRVPREPTOOL_RECORD", m_record.c_str(), 1);
        plat::SetModulePathForTests(plat::Utf8ToUtf16(std::string(NETUI_PROGRAM_FOLDER) + "/netui"));
        plat::SetDebugSink([this](const std::u16string& text) {
            std::lock_guard lock(m_mutex);
            m_log.push_back(plat::Utf16ToUtf8(text));
        });
        LogInit(1, u"");
        // Family 3 is the one these tests expect to start the tool; 0, 1 and 2 start nothing. With
        // region US and language 0 the arguments are "US", "-0", "0".
        kernel.adapter.nChipsetFamily = 3;
        PutString(kAppKey, u"VelmoraRegion", u"US");
        PutString(kAppKey, u"Language", u"0");
    }
    // These settings are process-wide and would reach later tests. Logging stops before the sink
    // goes, and the sink captures this, so it must not outlive the fixture.
    void TearDown() override {
        LogInit(0, u"");
        plat::SetDebugSink({});
        plat::SetModulePathForTests(u"");
        plat::ResetSystemVersionForTests();
        unsetenv("DRVPREPTOOL_RECORD");
        test::KernelTest::TearDown();
    }

    // Waits (real time; the tool is not waited for by the program) until `count` runs are recorded.
    std::vector<ToolRun> WaitForRuns(std::size_t count) {
        // The deadline only bounds a failing test. On a timeout the runs read so far are returned,
        // so callers have to check the size before they use an element.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<ToolRun> runs;
        while (std::chrono::steady_clock::now() < deadline) {
            runs = ReadRuns();
            if (runs.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return runs;
    }
    // Complete records only: a header "<program> <count>" and its argument lines.
    std::vector<ToolRun> ReadRuns() const {
        // A record file that does not exist yet reads as no runs, which lets polling start before
        // the tool has written anything.
        std::ifstream in(m_record);
        std::vector<ToolRun> runs;
        std::string header;
        while (std::getline(in, header)) {
            std::istringstream fields(header);
            ToolRun run;
            std::size_t count = 0;
            fields >> run.program >> count;
            std::string arg;
            for (std::size_t i = 0; i < count && std::getline(in, arg); ++i) run.args.push_back(arg);
            // The header "DrvPrepTool 3" followed by two lines is a record still being written; it
            // is left out and picked up whole by a later poll.
            if (run.args.size() != count)
                break;
            runs.push_back(run);
        }
        return runs;
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    const fs::path& record() const { return m_record; }

private:
    fs::path m_record;
    std::mutex m_mutex;
    std::vector<std::string> m_log;
};

TEST_F(DriverDataTest, CommandLinesForBothModes) {
    struct Case {
        // Mode 1 adds the "-file:" argument. Modes 0 and 7 give the same arguments without it.
        int mode;
        bool wow64;
        const char16_t* region;  // nullptr: value missing
        ToolRun run;
        std::string param;
    };
    // In the last row the missing region leaves a leading space in the logged text, " -0 0", but
    // no empty argument in the list the tool receives.
    const Case cases[] = {
        {0, false, u"US", {"DrvPrepTool", {"US", "-0", "0"}}, "US -0 0"},
        {1,
         false,
         u"US",
         {"DrvPrepTool", {"US", "-0", "0", "-file:DrvPrepTool_Reinstall.ini"}},
         "US -0 0 -file:DrvPrepTool_Reinstall.ini"},
        {0, true, u"EU", {"DrvPrepTool64", {"EU", "-0", "0"}}, "EU -0 0"},
        {7, false, u"JP", {"DrvPrepTool", {"JP", "-0", "0"}}, "JP -0 0"},
        {0, false, nullptr, {"DrvPrepTool", {"-0", "0"}}, " -0 0"},
    };
    // The record file is kept across the cases, so the expected number of runs grows by one per
    // case and back() is the newest.
    std::size_t runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        plat::SetWow64ForTests(c.wow64);
        if (c.region != nullptr) {
            PutString(kAppKey, u"VelmoraRegion", c.region);
        } else {
            kernel.DeleteRegistryValue(kAppKey, u"VelmoraRegion", RCL_ROOT_LOCAL_MACHINE, 0);
        }

        EXPECT_EQ(RunDriverDataPreparation(c.mode), 1);
        // Waiting here also keeps the records in case order, as the next tool starts only after
        // this one has been recorded.
        const auto recorded = WaitForRuns(++runs);
        ASSERT_EQ(recorded.size(), runs);
        EXPECT_EQ(recorded.back().program, c.run.program);
        EXPECT_EQ(recorded.back().args, c.run.args);

        // The words "Trigger DrvPrepTool" stay the same for DrvPrepTool64; only the path in the
        // brackets changes.
        const std::string logged = "Trigger DrvPrepTool: [" + std::string(NETUI_PROGRAM_FOLDER) + "/" +
                                   c.run.program + "], param: [" + c.param + "]";
        const auto log = Log();
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find(logged), std::string::npos) << log.back();
    }
}

TEST_F(DriverDataTest, RegistryTextsCannotChangeWhatIsStarted) {
    // A shell would run these; relative names land in our working folder.
    const fs::path markers[] = {fs::current_path() / "drvprep_m1", fs::current_path() / "drvprep_m2"};
    const std::u16string region = u"US; touch drvprep_m1 $(touch drvprep_m2)";
    PutString(kAppKey, u"VelmoraRegion", region);
    PutString(kAppKey, u"Language", u"0 `touch drvprep_m1` && x");

    EXPECT_EQ(RunDriverDataPreparation(0), 1);
    const auto recorded = WaitForRuns(1);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].program, "DrvPrepTool");
    // The "-" is put in front of the whole Language text, spaces included, and the final "0" does
    // not come from the registry.
    const std::vector<std::string> args = {plat::Utf16ToUtf8(region), "-0 `touch drvprep_m1` && x", "0"};
    EXPECT_EQ(recorded[0].args, args) << "each text is one argument, as it stands";
    for (const fs::path& marker : markers) EXPECT_FALSE(fs::exists(marker)) << marker;
}

TEST_F(DriverDataTest, ValuesAreCutTo63Characters) {
    // Seventy characters go in and 63 arrive; the arguments after the region are unaffected by the
    // cut.
    PutString(kAppKey, u"VelmoraRegion", std::u16string(70, u'R'));
    EXPECT_EQ(RunDriverDataPreparation(0), 1);
    const auto recorded = WaitForRuns(1);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].args, (std::vector<std::string>{std::string(63, 'R'), "-0", "0"}));
}

TEST_F(DriverDataTest, OtherChipsetFamiliesStartNothing) {
    for (int family : {0, 1, 2}) {
        kernel.adapter.nChipsetFamily = family;
        EXPECT_EQ(RunDriverDataPreparation(0), 0) << family;
        EXPECT_EQ(RunDriverDataPreparation(1), 0) << family;
    }
    // Without a kernel object there is no chipset family to read, and the call returns 0 as for
    // the other families.
    g_pnKernel = nullptr;
    EXPECT_EQ(RunDriverDataPreparation(0), 0);

    // A run that does start afterwards is the only one recorded.
    g_pnKernel = &kernel;
    kernel.adapter.nChipsetFamily = 3;
    EXPECT_EQ(RunDriverDataPreparation(0), 1);
    EXPECT_EQ(WaitForRuns(1).size(), 1u);
    // The pause gives a tool wrongly started by one of the earlier calls time to add its record,
    // which would make the count 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadRuns().size(), 1u);
}

// The module path now lies in the test's own folder, which holds no tool. The result is still 1
// and the command line is still logged, so neither proves that the tool ran.
TEST_F(DriverDataTest, MissingToolIsNotReported) {
    plat::SetModulePathForTests(plat::Utf8ToUtf16(folder().string() + "/netui"));
    EXPECT_EQ(RunDriverDataPreparation(0), 1);
    ASSERT_FALSE(Log().empty());
    EXPECT_NE(
        Log().back().find("Trigger DrvPrepTool: [" + folder().string() + "/DrvPrepTool], param: [US -0 0]"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(record()));
}

TEST(DriverDataBaseTest, BaseDoesNothing) {
    CDriverData base;
    EXPECT_EQ(base.Run(0), 0);
    EXPECT_EQ(base.Run(1), 0);
}

}  // namespace
}  // namespace netui
