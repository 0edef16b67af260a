/*
 * Checks where debug entries go: to stderr as UTF-8 lines while no sink is set, and to the sink
 * while there is one. The sink is shared state set through a free function, so a test that
 * installs one has to take it away again before the variables it captures go out of scope.
 */
#include "platform/sys/debug_output.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace plat {
namespace {

TEST(DebugOutputTest, StderrGetsOneLinePerEntryInUtf8) {
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"first");
    OutputDebugStringW(u"second\n");
    // An empty entry still gives a line, while the "second\n" before it gets no extra newline.
    OutputDebugStringW(u"");
    OutputDebugStringW(u"\u00E4\n\nlast");
    ReportProblem("store broken");
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, "first\nsecond\n\n\xC3\xA4\n\nlast\n[platform problem] store broken\n");
}

TEST(DebugOutputTest, SinkReceivesWholeEntriesFromManyThreadsUntilReset) {
    std::vector<std::u16string> seen;  // the channel calls the sink one entry at a time
    SetDebugSink([&](const std::u16string& text) { seen.push_back(text); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                OutputDebugStringW(std::u16string(50, static_cast<char16_t>(u'a' + t)));
        });
    }
    // Joining first ensures that all 4 x 100 entries were sent before the sink is removed.
    for (auto& thread : threads) thread.join();
    SetDebugSink({});

    ASSERT_EQ(seen.size(), 400u);
    for (const auto& entry : seen) {
        ASSERT_EQ(entry.size(), 50u);
        // One distinct character per entry means that no two threads' texts were mixed.
        EXPECT_EQ(std::set<char16_t>(entry.begin(), entry.end()).size(), 1u);
    }

    testing::internal::CaptureStderr();
    OutputDebugStringW(u"after");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
    EXPECT_EQ(seen.size(), 400u);
}

}  // namespace
}  // namespace plat
