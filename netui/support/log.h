// The developer trace: off unless switched on, entries to the debugger output channel (or to a
// file, an option of the interface that start-up does not use).
//
// Safe from every thread: the on/off flag and the scope counter are atomic, the destination and
// prefix are guarded, and file records are written one per lock hold.
#pragma once

#include <string>

#include "platform/sys/format_text.h"

namespace netui {

// The support module's string formatting (type-safe printf; rules in platform/sys/format_text.h).
using plat::FormatArg;
using plat::FormatArgs;
using plat::FormatText;
using plat::FormatTextV;

// Sets the on flag (1 = on, any other value = off) and the destination: empty for the debugger
// channel, or a file path. When the path names a folder (anything before its last '/' or '\\')
// that is not an existing directory, one message says so and the debugger channel is used.
// Callable any time, any number of times; the scope counter is never reset.
void LogInit(int enabled, const std::u16string& destination);

// True while entries are produced (the flag is 1).
bool LogIsOn();

// Writes one entry holding `text`, when on.
void LogText(const std::u16string& text);

// Formats and writes one entry, when on. A null or empty format writes nothing. Nothing is
// formatted while the log is off.
void LogPrintfV(const char16_t* format, FormatArgs args);
template <class... Args>
void LogPrintf(const char16_t* format, const Args&... args) {
    if (format == nullptr || *format == 0 || !LogIsOn())
        return;
    if constexpr (sizeof...(Args) == 0) {
        LogPrintfV(format, {});
    } else {
        const FormatArg list[] = {plat::format_detail::Capture(args)...};
        LogPrintfV(format, FormatArgs(list, sizeof...(Args)));
    }
}

// A traced block: the constructor writes "F[n] text {" and the destructor "}// F[n] text", both
// with the same sequence number n. Every scope with a non-empty text takes the next number,
// whether or not the log is on; a scope with an empty text writes and counts nothing.
class CLogScope {
public:
    // The text is formatted at once (also while off: the closing line needs it). A null format
    // gives an empty text.
    template <class... Args>
    explicit CLogScope(const char16_t* format, const Args&... args)
        : CLogScope(format == nullptr ? std::u16string() : FormatText(format, args...)) {}
    // A ready text.
    explicit CLogScope(std::u16string text);
    ~CLogScope();

    CLogScope(const CLogScope&) = delete;
    CLogScope& operator=(const CLogScope&) = delete;

    int sequence() const { return m_nSeq; }  // 0 for an empty text

private:
    std::u16string m_csText;
    int m_nSeq = 0;
};

}  // namespace netui
