/*
 * Turns INI files into case-insensitive lookup tables and serves section and key queries from a
 * process-wide cache. A query normalises its path in Load; the cache then stats the file, compares
 * the stamp with the one stored, and on a difference reads, decodes and parses the file again.
 * Callers hold a shared pointer to const data, so views and section pointers taken from it remain
 * valid while another thread swaps in a newer parse. One lock guards the path map, and a separate
 * lock in each slot covers loading.
 */
#include "platform/sys/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/sys/debug_output.h"
#include "platform/sys/utf16.h"

namespace plat {
namespace {

constexpr std::u16string_view kBlanks = u" \t";
// Line ends: CR, LF (so also CRLF) and NUL, which only junk puts into a text.
constexpr std::u16string_view kLineEnds{u"\r\n\0", 3};
// Far above any settings or language file; keeps a wrong path (a disk image) from filling memory.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Case-insensitive hashing and equality built on the same per-character folding, so that names
// equal for the one are always equal for the other. Transparent: lookups take string views.
struct NoCaseHash {
    using is_transparent = void;
    // Folds each code unit before mixing it in, so "Key" and "KEY" hash alike; hashing the raw
    // units would put them in different buckets and lookups would miss.
    std::size_t operator()(std::u16string_view s) const noexcept {
        std::size_t h = 14695981039346656037ull;  // FNV-1a
        for (char16_t c : s) {
            h ^= ToLower(c);
            h *= 1099511628211ull;
        }
        return h;
    }
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept {
        // Folding works unit by unit and cannot change a length, so unequal sizes settle the
        // answer and let the loop index both views by the same i.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i] && ToLower(a[i]) != ToLower(b[i]))
                return false;
        }
        return true;
    }
};

template <class Value>
using NoCaseMap = std::unordered_map<std::u16string, Value, NoCaseHash, NoCaseEqual>;

// The hash map gives no usable order, so keyOrder keeps each key's first spelling in file order.
// Both must gain an entry together, or the key listing and the lookups would disagree.
struct IniSection {
    NoCaseMap<std::u16string> values;
    std::vector<std::u16string> keyOrder;
};

// One parsed file; immutable once built, shared by all readers.
struct IniData {
    NoCaseMap<IniSection> sections;
    std::vector<std::u16string> sectionOrder;
};

// The result is a view into the argument's text, not a copy. For "  a b " the first non-blank is 2
// and the last is 4, giving length 3, "a b". Once a non-blank has been found, the search from the
// end cannot fail.
std::u16string_view TrimBlanks(std::u16string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::u16string_view TrimTrailingBlanks(std::u16string_view s) {
    const auto last = s.find_last_not_of(kBlanks);
    return last == std::u16string_view::npos ? std::u16string_view{} : s.substr(0, last + 1);
}

// Removes one pair of quotes. The size test stops a lone quote from counting as both ends. Since
// callers trim beforehand, blanks inside the quotes survive: `" a "` becomes " a ".
std::u16string_view StripQuotes(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// `current` carries the open section from line to line. It is null before the first header and
// after a repeated one, so a single test drops the keys in both cases.
void ParseLine(std::u16string_view raw, IniData& data, IniSection*& current) {
    const auto line = TrimBlanks(raw);
    if (line.empty() || line.front() == u';')
        return;
    if (line.front() == u'[') {
        const auto close = line.find(u']', 1);
        // For "[ab]" the bracket is at 3 and substr(1, 2) gives "ab". Without a closing bracket
        // the count stays npos and the rest of the line is the name. Text after the bracket is
        // ignored.
        const auto name = TrimBlanks(line.substr(1, close == std::u16string_view::npos ? close : close - 1));
        auto [it, inserted] = data.sections.try_emplace(std::u16string(name));
        // A repeated header adds nothing: its keys stay unseen, as the first section wins.
        current = inserted ? &it->second : nullptr;
        if (inserted)
            data.sectionOrder.emplace_back(name);
        return;
    }
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A semicolon after
    // the '=' is part of the value.
    const auto equals = line.find(u'=');
    if (equals == std::u16string_view::npos || current == nullptr)
        return;
    const auto key = TrimBlanks(line.substr(0, equals));
    const auto value = StripQuotes(TrimBlanks(line.substr(equals + 1)));
    // try_emplace leaves an existing entry untouched, which is what makes the first value win.
    auto [it, inserted] = current->values.try_emplace(std::u16string(key), value);
    if (inserted)
        current->keyOrder.emplace_back(key);
}

std::shared_ptr<const IniData> ParseIniText(std::u16string_view text) {
    auto data = std::make_shared<IniData>();
    // Points into the sections map while more sections are added. This holds because unordered_map
    // does not move its elements when it rehashes.
    IniSection* current = nullptr;
    std::size_t pos = 0;
    // CRLF is cut at both characters, which yields an empty piece that ParseLine skips. A last
    // line without an end gets end = size, so pos becomes size + 1 and the loop stops.
    while (pos < text.size()) {
        auto end = text.find_first_of(kLineEnds, pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        ParseLine(text.substr(pos, end - pos), *data, current);
        pos = end + 1;
    }
    return data;
}

bool IsValidUtf8(std::string_view s) {
    // Indexed by sequence length: the smallest code point that needs that many bytes. It rejects
    // overlong forms, such as C0 80, which decodes to 0 although two bytes must encode at least
    // 0x80. Entries 0 and 1 are fillers.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07u;
        } else {
            return false;
        }
        // Checked before the inner loop, so a sequence cut off by the end of the text is refused
        // without reading past it.
        if (s.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    // Integer division leaves out an odd last byte, so reading index 2 * i + 1 stays inside the
    // input.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
        const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    }
    return text;
}

// Turns the file's bytes into text. `problem` is set when something could not be read as it stands.
std::u16string DecodeIniBytes(std::string_view bytes, std::string& problem) {
    // The byte-order marks must be tested before the search for NUL, because ordinary UTF-16 text
    // contains zero bytes and would be taken for binary data.
    const bool le = bytes.starts_with("\xFF\xFE");
    if (le || bytes.starts_with("\xFE\xFF")) {
        bytes.remove_prefix(2);
        if (bytes.size() % 2 != 0) {
            problem = "UTF-16 text with an odd number of bytes (truncated?); the last byte is ignored";
        }
        return DecodeUtf16(bytes, !le);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        if (!IsValidUtf8(bytes))
            problem = "invalid UTF-8 after the byte-order mark; bad sequences read as U+FFFD";
        return Utf8ToUtf16(bytes);
    }
    if (bytes.find('\0') != std::string_view::npos) {
        problem = "binary data, not an INI text (UTF-16 needs a byte-order mark); using the defaults";
        return {};
    }
    // Falling through to Latin-1 sets no problem, so such a file is read without a report. A lone
    // E9 byte, invalid as UTF-8, becomes U+00E9.
    if (IsValidUtf8(bytes))
        return Utf8ToUtf16(bytes);
    std::u16string latin1(bytes.size(), u'\0');  // each byte is the code point of the same number
    // The cast matters where char is signed: without it, byte E9 would widen to 0xFFE9.
    for (std::size_t i = 0; i < bytes.size(); ++i) latin1[i] = static_cast<unsigned char>(bytes[i]);
    return latin1;
}

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// What identifies one version of a file. `error` holds the errno of a stat that failed for a reason
// other than absence, so that such a failure is reported once, not at every lookup.
struct FileStamp {
    // Device and inode reveal a file replaced by another under the same name. The change time
    // reveals an edit after which the modification time was set back.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    int error = 0;
    bool operator==(const FileStamp&) const = default;
};

std::int64_t Nanoseconds(const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

FileStamp StampOf(const struct stat& st) {
    // The initialisers follow the field order of FileStamp, so reordering the fields means
    // changing this line too. The final 0 marks a stat that succeeded.
    return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim), 0};
}

// Owns the descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice, and by then it might belong to a file opened by another
// thread.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads the whole regular file; on failure returns nullopt and sets `problem`.
std::optional<std::string> ReadRegularFile(const std::string& path, std::string& problem) {
    // Non-blocking, so that a FIFO swapped in after the stat cannot hang the reader.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        problem = ErrorText(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Asks about the file actually opened, since the path may have come to name something else
    // after the cache's own stat.
    if (::fstat(fd.get(), &st) != 0) {
        problem = ErrorText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
        return std::nullopt;
    }
    std::string bytes;
    char chunk[65536];
    // A read may deliver fewer bytes than requested, so the loop runs until one returns 0. A call
    // interrupted by a signal is simply repeated.
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            problem = ErrorText(errno);
            return std::nullopt;
        }
        if (got == 0)
            break;
        // Counts bytes really read rather than trusting st_size, so a file that grows meanwhile is
        // still bounded. Exactly 64 MiB is accepted.
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxFileBytes) {
            problem = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

// The result is non-null even after a failure, so the caller can cache an empty file and not retry
// until the stamp changes. `problem` may be set although data exists, as with an odd UTF-16
// length.
std::shared_ptr<const IniData> LoadIniFile(const std::string& path, const FileStamp& stamp) {
    std::string problem;
    std::shared_ptr<const IniData> data;
    if (stamp.error != 0) {
        problem = ErrorText(stamp.error);
    } else if (auto bytes = ReadRegularFile(path, problem)) {
        // The decoded text is a temporary that dies after this statement; the parser copies names
        // and values into strings of their own, so nothing in the result refers to it.
        data = ParseIniText(DecodeIniBytes(*bytes, problem));
    }
    if (!problem.empty())
        ReportProblem("Failed to read INI file " + path + ": " + problem);
    return data ? data : std::make_shared<const IniData>();
}

// One cached file. Its own lock lets one thread parse while lookups in other files go on, and
// makes threads that need the same file wait for the one parse (and the one problem report).
struct CacheSlot {
    std::mutex lock;
    bool loaded = false;
    FileStamp stamp;
    std::shared_ptr<const IniData> data;
};

// Maps paths to slots. `lock_` is released before a slot's lock is taken, so a slow parse of one
// file does not hold up finding the slot of another.
class IniCache {
public:
    // The parsed file, or null when it does not exist.
    std::shared_ptr<const IniData> Get(const std::string& path) {
        if (path.empty())
            return nullptr;
        FileStamp stamp;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            stamp = StampOf(st);
        } else if (errno == ENOENT || errno == ENOTDIR) {
            // Dropping the slot means a file that reappears later is parsed afresh. Absence is not
            // reported.
            Forget(path);
            return nullptr;
        } else {
            stamp.error = errno;
        }
        // This shared pointer keeps the slot and its mutex alive if Forget or Clear removes it
        // from the map in the meantime.
        const auto slot = SlotFor(path);
        std::lock_guard guard(slot->lock);
        // A thread that waited here for another's parse finds `loaded` set and, with an equal
        // stamp, skips the work. A repeated stat error also compares equal, so it is not reported
        // again.
        if (!slot->loaded || !(slot->stamp == stamp)) {
            // The stamp taken before reading: a change made while reading is seen at the next lookup.
            slot->data = LoadIniFile(path, stamp);
            slot->stamp = stamp;
            slot->loaded = true;
        }
        return slot->data;
    }

    void Clear() {
        std::lock_guard guard(lock_);
        slots_.clear();
    }

private:
    std::shared_ptr<CacheSlot> SlotFor(const std::string& path) {
        std::lock_guard guard(lock_);
        // Indexing creates a null entry for a new path, which is filled under the same lock, so
        // threads arriving together share one slot.
        auto& slot = slots_[path];
        if (!slot)
            slot = std::make_shared<CacheSlot>();
        return slot;
    }

    void Forget(const std::string& path) {
        std::lock_guard guard(lock_);
        slots_.erase(path);
    }

    std::mutex lock_;
    std::unordered_map<std::string, std::shared_ptr<CacheSlot>> slots_;
};

IniCache& Cache() {
    // Never destroyed: worker threads may still read settings while the process exits.
    static IniCache* cache = new IniCache;
    return *cache;
}

// Separators are unified before the lookup, so "a\b.ini" and "a/b.ini" share a slot. Replacing
// single bytes is sound in UTF-8, where a backslash byte does not occur inside a longer sequence.
std::shared_ptr<const IniData> Load(std::u16string_view path) {
    std::string native = Utf16ToUtf8(path);
    for (char& c : native) {
        if (c == '\\')
            c = '/';
    }
    return Cache().Get(native);
}

const IniSection* FindSection(const IniData* data, std::u16string_view section) {
    if (data == nullptr)
        return nullptr;
    const auto it = data->sections.find(section);
    return it == data->sections.end() ? nullptr : &it->second;
}

// An existing key with an empty value yields an empty view, not nullopt, so "key=" suppresses the
// default. The view points into `data`, which the caller must keep alive.
std::optional<std::u16string_view> FindValue(const IniData* data, std::u16string_view section,
                                             std::u16string_view key) {
    const IniSection* s = FindSection(data, section);
    if (s == nullptr)
        return std::nullopt;
    const auto it = s->values.find(key);
    if (it == s->values.end())
        return std::nullopt;
    return std::u16string_view(it->second);
}

// Requires size of at least 1, since size - 1 would wrap around at 0; the caller returns early for
// that. With size 4, "hello" becomes "hel" plus the zero, and 3 is returned.
DWORD CopyString(std::u16string_view text, char16_t* out, DWORD size) {
    const auto count = std::min<std::size_t>(text.size(), size - 1);
    text.copy(out, count);
    out[count] = u'\0';
    return static_cast<DWORD>(count);
}

// Names as a double-zero-terminated list; cut to size-2 characters and two zeros when too long.
DWORD CopyList(const std::vector<std::u16string>* names, char16_t* out, DWORD size) {
    std::u16string list;
    if (names != nullptr) {
        for (const auto& name : *names) {
            list += name;
            list += u'\0';
        }
    }
    // Names "a" and "b" make a list of 4 characters. Size 5 holds it with the final zero and
    // returns 4; size 4 takes the cut below, keeps "a" and its zero, adds two zeros and returns 2.
    if (list.size() + 1 <= size) {  // fits with the final zero
        list.copy(out, list.size());
        out[list.size()] = u'\0';
        // An empty list has no name whose zero could serve as the first of the two, so the second
        // is written here.
        if (list.empty() && size >= 2)
            out[1] = u'\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = u'\0';
        return 0;
    }
    list.copy(out, size - 2);
    out[size - 2] = u'\0';
    out[size - 1] = u'\0';
    return size - 2;
}

std::u16string_view ViewOf(const char16_t* text) {
    return text == nullptr ? std::u16string_view{} : std::u16string_view(text);
}

}  // namespace

DWORD GetPrivateProfileStringW(const char16_t* appName, const char16_t* keyName, const char16_t* defaultText,
                               char16_t* returnedString, DWORD size, const char16_t* fileName) {
    if (returnedString == nullptr || size == 0)
        return 0;
    // Must stay in scope until the copy is done, because the section, list and value used below
    // all live inside it.
    const auto data = Load(ViewOf(fileName));
    if (appName == nullptr)
        return CopyList(data ? &data->sectionOrder : nullptr, returnedString, size);
    if (keyName == nullptr) {
        const IniSection* s = FindSection(data.get(), appName);
        return CopyList(s ? &s->keyOrder : nullptr, returnedString, size);
    }
    const auto value = FindValue(data.get(), appName, keyName);
    return CopyString(value ? *value : TrimTrailingBlanks(ViewOf(defaultText)), returnedString, size);
}

std::u16string ReadIniString(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultText, DWORD bufferSize) {
    if (bufferSize == 0)
        return {};
    const auto data = Load(path);
    const auto value = FindValue(data.get(), section, key);
    const auto text = value ? *value : TrimTrailingBlanks(defaultText);
    // Copies the text while `data` still holds it. substr shortens the count for a text that
    // already fits.
    return std::u16string(text.substr(0, bufferSize - 1));
}

std::vector<std::u16string> ReadIniSectionNames(std::u16string_view path) {
    const auto data = Load(path);
    return data ? data->sectionOrder : std::vector<std::u16string>{};
}

std::vector<std::u16string> ReadIniKeyNames(std::u16string_view path, std::u16string_view section) {
    const auto data = Load(path);
    const IniSection* s = FindSection(data.get(), section);
    return s ? s->keyOrder : std::vector<std::u16string>{};
}

void ClearIniCache() {
    Cache().Clear();
}

}  // namespace plat
