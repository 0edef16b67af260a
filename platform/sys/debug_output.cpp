/*
 * Hands each entry to the installed sink or, as UTF-8, to stderr. One non-recursive mutex covers
 * both the sink call and its replacement, so a sink that calls back into this channel would lock
 * it twice.
 */
#include "platform/sys/debug_output.h"

#include <cstdio>
#include <mutex>

#include "platform/sys/utf16.h"

namespace plat {
namespace {

std::mutex g_mutex;  // guards g_sink and serialises writes, so entries never interleave
DebugSink g_sink;

}  // namespace

void OutputDebugStringW(const std::u16string& text) {
    std::lock_guard guard(g_mutex);
    if (g_sink) {
        g_sink(text);
        return;
    }
    std::string line = Utf16ToUtf8(text);
    // The empty test comes first because back() needs a character; an empty entry prints a blank
    // line.
    if (line.empty() || line.back() != '\n')
        line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void SetDebugSink(DebugSink sink) {
    std::lock_guard guard(g_mutex);
    g_sink = std::move(sink);
}

void ReportProblem(const std::string& utf8Text) {
    OutputDebugStringW(Utf8ToUtf16("[platform problem] " + utf8Text));
}

}  // namespace plat
