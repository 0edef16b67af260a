/*
 * Turns a language index into the paths of that language's file and reads texts from it. The
 * module folder and the value reader must be set before LoadLanguageSetting, because
 * ActivateLanguage builds the paths from the folder as it stands at that moment. Paths, index and
 * update code share one state behind one mutex, while the locale belongs to each thread and needs
 * no lock. Each lookup goes through the INI reader first; the families then differ in which
 * backslash sequences they rewrite.
 */
#include "netui/support/language.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/sys/ini_file.h"
#include "platform/sys/utf16.h"

namespace netui {
namespace {

// Moving a row would change the meaning of indexes already stored in the registry and break
// kProfileNameOrder, which holds positions in this table. The rows from Bulgarian on share locale
// and update code with English, so only the folder name tells them apart.
constexpr std::array<LanguageRow, kLanguageCount> kTable{{
    {u"English", 1033, u"enu", u"languageEN", u"English"},
    {u"Germany", 1031, u"deu", u"languageGE", u"Germany"},
    {u"Sweden", 1053, u"sve", u"languageSE", u"Sweden"},
    {u"French", 1036, u"fra", u"languageFR", u"French"},
    {u"Dutch", 1043, u"nld", u"languageNL", u"Dutch"},
    {u"Italian", 1040, u"ita", u"languageIT", u"Italian"},
    {u"Spanish", 1034, u"esp", u"languageES", u"Spanish"},
    {u"Danish", 1030, u"dan", u"languageDK", u"Danish"},
    {u"Finnish", 1035, u"fin", u"languageFI", u"Finnish"},
    {u"Norwegian", 1044, u"nor", u"languageNO", u"Norwegian"},
    {u"Greek", 1032, u"ell", u"languageGR", u"Greek"},
    {u"Portuguese", 2070, u"ptb", u"languagePT", u"Portuguese"},
    {u"Russian", 1049, u"rus", u"languageRU", u"Russian"},
    {u"Polish", 1045, u"plk", u"languagePL", u"Polish"},
    {u"Hungarian", 1038, u"hun", u"languageHU", u"Hungarian"},
    {u"Czech", 1029, u"csy", u"languageCZ", u"Czech"},
    {u"Slovenian", 1060, u"slv", u"languageSI", u"Slovenian"},
    {u"Slovak", 1051, u"sky", u"languageSK", u"Slovak"},
    {u"Romanian", 1048, u"rom", u"languageRO", u"Romanian"},
    // Installed languages that only the installer can choose (through the registry value).
    {u"Arabic", 1025, u"Ara", u"", u""},
    {u"Bulgarian", 1033, u"enu", u"", u""},
    {u"Croatian", 1033, u"enu", u"", u""},
    {u"SimpleChinese", 1033, u"enu", u"", u""},
    {u"Korean", 1033, u"enu", u"", u""},
    {u"Japanese", 1033, u"enu", u"", u""},
}};

// The files whose default-profile names the start-up clean-up removes, in its order (no Arabic).
constexpr std::array<int, 24> kProfileNameOrder{0, 1, 22, 23, 3,  24, 12, 6,  13, 5,  2,  4,
                                                7, 8, 9,  15, 14, 16, 17, 10, 18, 11, 20, 21};

constexpr std::u16string_view kLanguageFolderName = u"Language/";
constexpr DWORD kLineBufferSize = 1024;
constexpr DWORD kProfileNameBufferSize = 256;
constexpr DWORD kDefaultThreadLocale = 1033;

struct LanguageState {
    AppValueReader reader;
    std::u16string moduleFolder;
    std::u16string languageFolder;
    std::u16string languageFile;
    std::u16string updateLanguageCode;
    int languageIndex = 0;
    std::vector<std::u16string> defaultProfileNames;
};

// Written by the UI thread and the wizard thread, read by every thread.
std::mutex g_stateMutex;
LanguageState g_state;

// A thread that has never activated a language stays at 1033, even after another thread has
// switched.
thread_local DWORD t_threadLocale = kDefaultThreadLocale;

// The copy is complete before the guard lets go of the mutex. Two calls in a row can straddle an
// activation, so a folder and a file fetched separately may belong to different languages.
template <class Member>
Member Read(Member LanguageState::*member) {
    std::lock_guard guard(g_stateMutex);
    return g_state.*member;
}

// Replaces every two-character sequence backslash + `letter`, scanning left to right.
void ReplaceEscape(std::u16string& text, char16_t letter, std::u16string_view replacement) {
    std::u16string out;
    out.reserve(text.size());
    // The replacement goes to `out` and is not scanned again within this pass. A backslash at the
    // very end has no partner and stays.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == letter) {
            out += replacement;
            ++i;
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
}

// Each pass works on the output of the one before, so the order counts: in backslash, backslash,
// r, n the first pass removes the inner pair, and the second turns the remaining backslash and n
// into a line feed. A doubled backslash is not an escape of its own.
void ProcessEscapes(std::u16string& text) {
    ReplaceEscape(text, u'r', u"");
    ReplaceEscape(text, u'n', u"\n");
    ReplaceEscape(text, u'"', u"\"");
}

void ProcessEscapesJoined(std::u16string& text, int join) {
    ReplaceEscape(text, u'r', u"");
    ReplaceEscape(text, u'n', join == 1 ? u" " : u"");
}

// Runs the INI reader into the caller's buffer, then rewrites the text in place; the processed
// text is never longer than what was read.
template <class Process>
DWORD LookupIntoBuffer(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                       char16_t* buffer, DWORD size, const char16_t* file, Process process) {
    const DWORD read = plat::GetPrivateProfileStringW(section, key, defaultText, buffer, size, file);
    // Name lists (a null section or key) hold zeros of their own: hand them back as read.
    if (buffer == nullptr || size == 0 || section == nullptr || key == nullptr)
        return read;
    std::u16string text(buffer, read);
    process(text);
    std::copy(text.begin(), text.end(), buffer);
    // There is room for this zero: the reader returns at most size - 1 characters, and the passes
    // put at most one character in place of two.
    buffer[text.size()] = u'\0';
    // This can exceed the length of the text now in the buffer. A file text of a, backslash, r,
    // backslash, n, b counts 6 but leaves 3 characters, so callers must find the end by the zero.
    return read;
}

std::u16string PlainLookup(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText, DWORD bufferSize, std::u16string_view file) {
    return plat::ReadIniString(file, section, key, defaultText, bufferSize);
}

// Expects a module folder that already ends in a separator, as SetModuleFolder leaves it: "/app/"
// and the Germany row give "/app/Language/Germany/".
std::u16string LanguageFolderOf(std::u16string_view moduleFolder, const LanguageRow& row) {
    std::u16string folder(moduleFolder);
    folder += kLanguageFolderName;
    folder += row.folderName;
    folder += u'/';
    return folder;
}

std::u16string LanguageFileOf(std::u16string_view moduleFolder, const LanguageRow& row) {
    return LanguageFolderOf(moduleFolder, row) + std::u16string(row.folderName) + u".lng";
}

}  // namespace

const std::array<LanguageRow, kLanguageCount>& LanguageTable() {
    return kTable;
}

void SetLanguageValueReader(AppValueReader reader) {
    std::lock_guard guard(g_stateMutex);
    g_state.reader = std::move(reader);
}

void SetModuleFolder(std::u16string folder) {
    // An empty folder must stay empty and not become "/", because ActivateLanguage and
    // CollectDefaultProfileNames take empty to mean that no folder is set. Language paths built
    // earlier do not follow a new folder until the next activation.
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\')
        folder += u'/';
    std::lock_guard guard(g_stateMutex);
    g_state.moduleFolder = std::move(folder);
}

std::u16string ModuleFolder() {
    return Read(&LanguageState::moduleFolder);
}
std::u16string LanguageFolder() {
    return Read(&LanguageState::languageFolder);
}
std::u16string LanguageFile() {
    return Read(&LanguageState::languageFile);
}
std::u16string UpdateLanguageCode() {
    return Read(&LanguageState::updateLanguageCode);
}
int LanguageIndex() {
    return Read(&LanguageState::languageIndex);
}

// Built from the module folder on each call, so it does not depend on the active language.
std::u16string LanguageResFolder() {
    return ModuleFolder() + std::u16string(kLanguageFolderName) + u"res/";
}
std::u16string LanguageChmFolder() {
    return ModuleFolder() + std::u16string(kLanguageFolderName) + u"Chm/";
}

DWORD ThreadLocale() {
    return t_threadLocale;
}

void LoadLanguageSetting() {
    // The reader is copied out and called without the lock. The mutex is not recursive, so a
    // reader that asked for ModuleFolder, for example, would otherwise block on its own thread.
    AppValueReader reader = Read(&LanguageState::reader);
    std::u16string value;
    if (reader)
        reader(u"Language", value);  // on failure `value` stays empty: English
    ActivateLanguage(plat::ToInt(value));
}

void ActivateLanguage(int index) {
    // Held to the end, so the code below uses g_state directly; a getter such as ModuleFolder
    // would lock the same mutex a second time.
    std::lock_guard guard(g_stateMutex);
    g_state.languageIndex = index;
    // The index is already stored at this point: after Germany (1), activating 30 makes
    // LanguageIndex return 30 while the German paths stay. The test also keeps a negative index
    // from becoming a huge array position in the cast below.
    if (index < 0 || index >= kLanguageCount)
        return;
    const LanguageRow& row = kTable[static_cast<std::size_t>(index)];
    // Without the program folder a relative path would read whatever lies in the current
    // folder; the paths stay empty instead, so the lookups give their defaults.
    if (g_state.moduleFolder.empty()) {
        g_state.languageFolder.clear();
        g_state.languageFile.clear();
    } else {
        g_state.languageFolder = LanguageFolderOf(g_state.moduleFolder, row);
        g_state.languageFile = LanguageFileOf(g_state.moduleFolder, row);
    }
    g_state.updateLanguageCode = std::u16string(row.updateLanguageCode);
    t_threadLocale = row.threadLocale;
}

void CollectDefaultProfileNames() {
    // Takes a copy of the folder so that the 24 files are read without the lock; other threads
    // wait only for the final move.
    const std::u16string moduleFolder = ModuleFolder();
    std::vector<std::u16string> names;
    names.reserve(kProfileNameOrder.size());
    // Places in the result follow this order and not the table's: place 2 holds the name for row
    // 22, SimpleChinese. Each pass adds one entry, even an empty one, so later places do not
    // shift.
    for (int index : kProfileNameOrder) {
        const std::u16string file =
            moduleFolder.empty() ? std::u16string()
                                 : LanguageFileOf(moduleFolder, kTable[static_cast<std::size_t>(index)]);
        names.push_back(PlainLookup(u"MAIN", u"Def_Profile_Name", u"", kProfileNameBufferSize, file));
    }
    std::lock_guard guard(g_stateMutex);
    g_state.defaultProfileNames = std::move(names);
}

std::vector<std::u16string> DefaultProfileNames() {
    return Read(&LanguageState::defaultProfileNames);
}

DWORD GetLangString(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                    char16_t* buffer, DWORD size, const char16_t* file) {
    return LookupIntoBuffer(section, key, defaultText, buffer, size, file, ProcessEscapes);
}

// Unlike the buffer form, the length of the returned text is the length after the escapes were
// processed.
std::u16string GetLangString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultText, DWORD bufferSize, std::u16string_view file) {
    std::u16string text = PlainLookup(section, key, defaultText, bufferSize, file);
    ProcessEscapes(text);
    return text;
}

DWORD GetLangStringJoined(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                          char16_t* buffer, DWORD size, const char16_t* file, int join) {
    return LookupIntoBuffer(section, key, defaultText, buffer, size, file,
                            [join](std::u16string& text) { ProcessEscapesJoined(text, join); });
}

std::u16string GetLangStringJoined(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultText, DWORD bufferSize,
                                   std::u16string_view file, int join) {
    std::u16string text = PlainLookup(section, key, defaultText, bufferSize, file);
    ProcessEscapesJoined(text, join);
    return text;
}

std::u16string GetLangLine(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText, std::u16string_view file) {
    std::u16string text = GetLangString(section, key, defaultText, kLineBufferSize, file);
    // Line feeds must become spaces before the merge below, or a space next to a line feed would
    // end up as two spaces.
    std::replace(text.begin(), text.end(), u'\n', u' ');
    // unique moves the kept characters forward and returns the new end, and erase cuts off the
    // rest. Both neighbours must be spaces, so the double letter in "all" survives. A run at
    // either end of the text shrinks to one space and is not trimmed away.
    text.erase(
        std::unique(text.begin(), text.end(), [](char16_t a, char16_t b) { return a == u' ' && b == u' '; }),
        text.end());
    return text;
}

std::u16string GetLangLine(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText) {
    // The path is fetched anew on each call, so the first lookup after an activation already reads
    // the new language's file.
    return GetLangLine(section, key, defaultText, LanguageFile());
}

std::u16string GetLangText(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText, DWORD bufferSize, std::u16string_view file) {
    return PlainLookup(section, key, defaultText, bufferSize, file);
}

std::u16string GetLangText(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText, DWORD bufferSize) {
    return PlainLookup(section, key, defaultText, bufferSize, LanguageFile());
}

}  // namespace netui
