// The debugger output channel (OutputDebugStringW's place): stderr, one line per entry.
// Tests can capture what is sent with a sink.
#pragma once

#include <functional>
#include <string>

namespace plat {

// Sends one entry. A trailing line feed is not doubled; an entry without one gets one on stderr.
void OutputDebugStringW(const std::u16string& text);

// Replaces where entries go (for tests); an empty function restores stderr. Thread-safe. The sink
// is called with the channel's lock held, one entry at a time, and must not send entries itself.
using DebugSink = std::function<void(const std::u16string&)>;
void SetDebugSink(DebugSink sink);

// One line about a problem of the platform layer itself (a broken store, an unreadable file).
// Goes to the same channel, prefixed so it stands out.
void ReportProblem(const std::string& utf8Text);

}  // namespace plat
