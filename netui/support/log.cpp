#include "netui/support/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/sys/debug_output.h"
#include "platform/sys/module_path.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

std::atomic<int> g_enabled{0};
std::atomic<int> g_scopeCounter{0};

std::mutex g_stateMutex;  // guards the destination and the prefix
std::u16string g_destination;
std::u16string g_debugPrefix;

std::mutex g_fileLock;  // one file record per hold

struct Target {
    std::u16string destination;
    std::u16string prefix;
};

Target CurrentTarget() {
    std::lock_guard guard(g_stateMutex);
    return {g_destination, g_debugPrefix};
}

// The time of day in UTC as "hh:mm:ss.mmm".
std::u16string TimeOfDayUtc() {
    using namespace std::chrono;
    const auto now = floor<milliseconds>(system_clock::now());
    const hh_mm_ss<milliseconds> time(now - floor<days>(now));
    return FormatText(u"%02d:%02d:%02d.%03d", static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                      static_cast<int>(time.subseconds().count()));
}

// Appends one record to the file: a line feed, the time, a space, the text, as UTF-16LE without
// a byte-order mark. The file is opened in binary mode: a text-mode line-end translation would
// split the two-byte characters. A file that cannot be opened loses this record only.
void WriteFileRecord(const std::u16string& destination, const std::u16string& text) {
    const std::u16string record = u"\n" + TimeOfDayUtc() + u" " + text;
    std::string bytes;
    bytes.reserve(record.size() * 2);
    for (const char16_t c : record) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    const std::string path = plat::Utf16ToUtf8(plat::ToNativePath(destination));
    std::lock_guard guard(g_fileLock);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void LogWriteEntry(const std::u16string& text) {
    const Target target = CurrentTarget();
    if (target.destination.empty()) {
        plat::OutputDebugStringW(target.prefix + text);
        return;
    }
    WriteFileRecord(target.destination, text);
}

}  // namespace

void LogInit(int enabled, const std::u16string& destination) {
    const std::u16string name = plat::GetModuleBaseName();
    std::u16string stored = destination;
    const std::size_t slash = plat::FindLastSeparator(destination);
    if (slash != std::u16string::npos) {
        // A path directly below the root has the root as its folder.
        const std::u16string folder = slash == 0 ? destination.substr(0, 1) : destination.substr(0, slash);
        if (!plat::PathIsDirectoryW(folder)) {
            stored.clear();
            plat::OutputDebugStringW(name + u": Folder [" + folder + u"] not existed, log to DebugView");
        }
    }
    {
        std::lock_guard guard(g_stateMutex);
        g_debugPrefix = name + u": ";
        g_destination = std::move(stored);
    }
    g_enabled.store(enabled);
}

bool LogIsOn() {
    return g_enabled.load() == 1;
}

void LogText(const std::u16string& text) {
    if (!LogIsOn())
        return;
    LogWriteEntry(text);
}

void LogPrintfV(const char16_t* format, FormatArgs args) {
    if (format == nullptr || *format == 0 || !LogIsOn())
        return;
    LogWriteEntry(FormatTextV(format, args));
}

CLogScope::CLogScope(std::u16string text) : m_csText(std::move(text)) {
    if (m_csText.empty())
        return;
    m_nSeq = ++g_scopeCounter;
    if (LogIsOn())
        LogWriteEntry(FormatText(u"F[%d] ", m_nSeq) + m_csText + u" {\n");
}

CLogScope::~CLogScope() {
    if (m_nSeq == 0 || !LogIsOn())
        return;
    LogWriteEntry(u"}//" + FormatText(u" F[%d] ", m_nSeq) + m_csText + u"\n");
}

}  // namespace netui
