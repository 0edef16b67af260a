/*
 * Exercises the log through its two outputs, the debug sink and a UTF-16LE file. LogInit chooses
 * between them: an empty path means the sink, a path in an existing folder means the file. LogText
 * and LogPrintf write single entries, while CLogScope writes an opening line when constructed and
 * a closing line when destroyed, both with the same sequence number. The switch and the sequence
 * counter are shared by the whole process, so tests turn logging on themselves, compare numbers
 * relative to a first one, and leave logging off at the end.
 */
#include "netui/support/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/sys/module_path.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

namespace fs = std::filesystem;
using plat::Utf16ToUtf8;
using plat::Utf8ToUtf16;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last part of this path becomes the "netui: " prefix of the sink entries.
        plat::SetModulePathForTests(u"/opt/app/bin/netui");
        plat::SetDebugSink([this](const std::u16string& text) { m_entries.push_back(Utf16ToUtf8(text)); });
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = fs::temp_directory_path() / ("log_test_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // Logging goes off first, so nothing is sent to the sink or written into the folder while
        // they are being removed.
        LogInit(0, u"");
        plat::SetDebugSink({});
        plat::SetModulePathForTests(u"");
        fs::remove_all(m_dir);
    }

    std::u16string InDir(const char* name) const { return Utf8ToUtf16((m_dir / name).string()); }

    // The file's UTF-16LE content (no byte-order mark expected).
    static std::u16string ReadUtf16(const fs::path& path) {
        // Each pair of bytes is joined low byte first. The casts to unsigned char matter where
        // char is signed: the byte C4 of U+00C4 would otherwise be sign-extended and give 0xFFC4.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.size() % 2, 0u);
        std::u16string text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return text;
    }

    // Sink entries, read after every writer has finished.
    std::vector<std::string> m_entries;
    fs::path m_dir;
};

TEST_F(LogTest, EntriesCarryTheProgramNameAndNothingIsWrittenWhileOff) {
    // Relies on logging being off at the start, which the other tests' TearDown restores.
    EXPECT_FALSE(LogIsOn());
    LogText(u"hidden");
    LogPrintf(u"hidden %d", 1);

    LogInit(2, u"");  // only 1 switches on
    LogText(u"hidden");

    LogInit(1, u"");
    LogText(u"Trigger DrvPrepTool: [x], param: [y]");
    LogPrintf(u"\nSet Profile = %s, Wireless Mode = %u, 0x%x", u"home", 3u, 255);
    LogPrintf(u"");                        // an empty format writes nothing, even when on
    LogPrintf(nullptr);                    // nor does a null one
    LogPrintf(u"%s and %d", u"only one");  // a missing argument renders as nothing
    EXPECT_EQ(m_entries, (std::vector<std::string>{"netui: Trigger DrvPrepTool: [x], param: [y]",
                                                   "netui: \nSet Profile = home, Wireless Mode = 3, 0xff",
                                                   "netui: only one and "}));
}

TEST_F(LogTest, ScopeNumbersAdvanceWhileOffAndEmptyScopesCountNothing) {
    LogInit(1, u"");
    int first = 0;
    {
        CLogScope probe(u"probe");
        // The counter runs on across tests, so its present value is taken as the base instead of a
        // fixed number.
        first = probe.sequence();
    }
    LogInit(0, u"");
    // These three scopes write nothing but use up first + 1 to first + 3, which is why the next
    // scope that counts gets first + 4.
    for (int i = 0; i < 3; ++i) CLogScope silent(u"silent %d", i);
    CLogScope empty(u"");
    // What matters is the text after formatting: a format that is not empty but renders to nothing
    // is not counted either. Such scopes report sequence 0.
    CLogScope emptyFormatted(u"%s", u"");
    CLogScope nullFormat(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(empty.sequence(), 0);
    LogInit(1, u"");
    {
        CLogScope scope(u"CNetUIApp::InitInstance(): Cmd Line: [%s]", u"-logon");
        EXPECT_EQ(scope.sequence(), first + 4);
        // The inner scope is destroyed first, so the closing line of first + 5 comes before that
        // of first + 4.
        CLogScope ready(std::u16string(u"Thread_StatisticInfo"));
    }
    const std::string n = std::to_string(first);
    const std::string m = std::to_string(first + 4);
    const std::string k = std::to_string(first + 5);
    EXPECT_EQ(m_entries, (std::vector<std::string>{
                             "netui: F[" + n + "] probe {\n",
                             "netui: }// F[" + n + "] probe\n",
                             "netui: F[" + m + "] CNetUIApp::InitInstance(): Cmd Line: [-logon] {\n",
                             "netui: F[" + k + "] Thread_StatisticInfo {\n",
                             "netui: }// F[" + k + "] Thread_StatisticInfo\n",
                             "netui: }// F[" + m + "] CNetUIApp::InitInstance(): Cmd Line: [-logon]\n",
                         }));
}

TEST_F(LogTest, SwitchingOffInsideAScopeDropsItsClosingLine) {
    LogInit(1, u"");
    {
        CLogScope scope(u"Scope");
        // The switch is looked at again when the scope ends, so an opening line in the log may
        // have no closing partner.
        LogInit(0, u"");
    }
    ASSERT_EQ(m_entries.size(), 1u);
    EXPECT_NE(m_entries[0].find("Scope {"), std::string::npos);
}

TEST_F(LogTest, MissingFolderIsReportedOnceAndTheDebuggerChannelIsUsed) {
    const std::u16string folder = InDir("missing");
    // The folder is the part before the last separator, and a backslash counts as one here too:
    // "C:\\logs\\trace.log" reports "C:\\logs". The message comes from LogInit, once per call, and
    // not from the entries that follow.
    LogInit(1, folder + u"\\trace.log");
    LogInit(1, u"C:\\logs\\trace.log");
    LogText(u"x");
    EXPECT_EQ(m_entries, (std::vector<std::string>{
                             "netui: Folder [" + Utf16ToUtf8(folder) + "] not existed, log to DebugView",
                             "netui: Folder [C:\\logs] not existed, log to DebugView", "netui: x"}));
    // The log does not create the folder it was given.
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(LogTest, FileRecordsAreTimeStampedUtf16WithoutMark) {
    LogInit(1, InDir("trace.log"));
    LogText(u"x");
    { CLogScope scope(u"\u00C4rger"); }
    // With a usable file the sink receives nothing; an entry goes to one output, not to both.
    EXPECT_TRUE(m_entries.empty());

    const std::string text = Utf16ToUtf8(ReadUtf16(m_dir / "trace.log"));
    // A line feed, hh:mm:ss.mmm, a space and the text; a text ending in a line feed leaves an
    // empty line behind it.
    const std::regex shape(
        "\n(\\d\\d):(\\d\\d):(\\d\\d)\\.\\d\\d\\d x"
        "\n\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d F\\[\\d+\\] \xC3\x84rger \\{\n"
        "\n\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\}// F\\[\\d+\\] \xC3\x84rger\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, shape)) << text;
    EXPECT_LT(std::stoi(match[1]), 24);
    EXPECT_LT(std::stoi(match[2]), 60);
    // A bound of 61 admits second 60, which a clock may show for a leap second.
    EXPECT_LT(std::stoi(match[3]), 61);

    std::ifstream in(m_dir / "trace.log", std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    // The digit depends on the time of day, so head[2] is put into the expected text as it was
    // read. What is compared is the leading LF without a mark before it, and the zero high bytes.
    EXPECT_EQ(std::string(head, 4),
              std::string("\n\0", 2) + std::string(1, head[2]) + '\0');  // LF, then a digit
}

TEST_F(LogTest, BareFileNameIsRelativeToTheCurrentFolder) {
    const fs::path saved = fs::current_path();
    // The current folder belongs to the whole process. It is restored before the checks and before
    // TearDown removes m_dir.
    fs::current_path(m_dir);
    LogInit(1, u"trace.log");
    LogText(u"a");
    fs::current_path(saved);
    EXPECT_TRUE(m_entries.empty());
    // One line feed, twelve characters of time, a space and the letter make 15.
    EXPECT_EQ(ReadUtf16(m_dir / "trace.log").size(), 15u);  // "\nhh:mm:ss.mmm a"
}

TEST_F(LogTest, RecordThatCannotBeWrittenIsDroppedQuietly) {
    fs::create_directories(m_dir / "dir.log");
    // Unlike a missing folder, this is not noticed by LogInit and does not switch to the sink. The
    // record is simply lost.
    LogInit(1, InDir("dir.log"));  // the folder exists, but the name is a folder too
    LogText(u"lost");
    EXPECT_TRUE(m_entries.empty());
    EXPECT_TRUE(fs::is_directory(m_dir / "dir.log"));
}

TEST_F(LogTest, ThreadsWritingAtOnceLeaveWholeRecords) {
    LogInit(1, InDir("threads.log"));
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // The number is padded to three digits because the pattern below expects exactly
            // three.
            for (int i = 0; i < kEach; ++i) LogPrintf(u"thread %d entry %03d", t, i);
        });
    }
    for (auto& thread : threads) thread.join();

    const std::string text = Utf16ToUtf8(ReadUtf16(m_dir / "threads.log"));
    const std::regex record("\n\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d thread (\\d) entry (\\d\\d\\d)");
    std::vector<int> next(kThreads, 0);
    std::size_t count = 0;
    std::size_t covered = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), record); it != std::sregex_iterator();
         ++it) {
        // Every match has to begin where the previous one ended, so torn or interleaved text shows
        // up as a gap. The final comparison of covered with the text size catches leftovers after
        // the last record.
        EXPECT_EQ(static_cast<std::size_t>(it->position()), covered) << "garbage before a record";
        covered = static_cast<std::size_t>(it->position() + it->length());
        const int t = std::stoi((*it)[1]);
        // Records of different threads may mix in any order, so each thread has its own expected
        // number, counted from 0.
        EXPECT_EQ(std::stoi((*it)[2]), next[static_cast<std::size_t>(t)]++);  // each thread's order kept
        ++count;
    }
    EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(covered, text.size());
}

TEST_F(LogTest, SwitchingOnAndOffWhileThreadsLogIsSafe) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&stop] {
            while (!stop) {
                CLogScope scope(u"worker");
                LogText(u"tick");
            }
        });
    }
    // Even steps switch off. Of the odd ones, 1, 5, 9 log to the file and 3, 7, 11 to the sink.
    // The last step, 199, leaves logging on, hence the LogInit(0) after the joins.
    for (int i = 0; i < 200; ++i) LogInit(i % 2, i % 4 == 1 ? InDir("toggle.log") : std::u16string());
    stop = true;
    for (auto& thread : threads) thread.join();
    LogInit(0, u"");
    const std::regex entry("netui: (tick|F\\[\\d+\\] worker \\{\n|\\}// F\\[\\d+\\] worker\n)");
    // Entries are judged one by one and not in pairs, since a switch in the middle of a scope can
    // drop either of its lines or send them to different outputs.
    for (const std::string& e : m_entries) EXPECT_TRUE(std::regex_match(e, entry)) << e;
}

}  // namespace
}  // namespace netui
