// Language texts: the table of the 25 shipped languages, the active language (its file, folder
// and update code), and the lookups that read a text from a language file with its English
// default.
//
// Every text is looked up when it is shown; a missing file, section or key gives the default,
// so English stays readable whatever the installation holds. Paths in the language state are
// native ('/' separators): "<ModuleFolder>Language/English/English.lng".
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/win_types.h"

namespace netui {

using plat::DWORD;

// One row of the language table; the row's position is the value of the registry value
// "Language". Folder and file names are spelled as the installation spells them.
struct LanguageRow {
    std::u16string_view folderName;  // also the file's base name: Germany/Germany.lng
    DWORD threadLocale;              // Windows language identifier
    std::u16string_view updateLanguageCode;
    // The name in the main window's language list: its IDD_DIALOG_ABOUT key and English default;
    // both empty for the languages the list does not offer.
    std::u16string_view listKey;
    std::u16string_view listDefault;
};

inline constexpr int kLanguageCount = 25;
// Rows 0..kLanguageListCount-1 are offered in the main window's language list, in index order.
inline constexpr int kLanguageListCount = 19;

const std::array<LanguageRow, kLanguageCount>& LanguageTable();

// Reads one application value: returns 0 and sets `out` on success, else a registry error code
// and leaves `out` as it was (the contract of ReadAppValue).
using AppValueReader = std::function<plat::LSTATUS(std::u16string_view valueName, std::u16string& out)>;

// Start-up wiring: where "Language" is read from and the program folder (with a trailing
// separator). Until a reader is set, "Language" reads as missing.
void SetLanguageValueReader(AppValueReader reader);
void SetModuleFolder(std::u16string folder);

// The language state. All are copies, safe to take on any thread; they are empty until
// LoadLanguageSetting has activated a row of the table.
std::u16string ModuleFolder();
std::u16string LanguageFolder();  // ModuleFolder + "Language/<folder>/"
std::u16string LanguageFile();    // LanguageFolder + "<folder>.lng"
std::u16string UpdateLanguageCode();
int LanguageIndex();
// The folders other parts of the program read pictures and help files from.
std::u16string LanguageResFolder();  // ModuleFolder + "Language/res/"
std::u16string LanguageChmFolder();  // ModuleFolder + "Language/Chm/"

// The calling thread's locale as the last activation on this thread set it (1033 before).
DWORD ThreadLocale();

// Reads "Language" (missing or not a number: 0) and activates that index: the paths and the
// update code follow its row, and the calling thread's locale becomes the row's. An index
// outside the table is stored as LanguageIndex but changes neither paths nor locale.
void LoadLanguageSetting();
// Activates `index` as LoadLanguageSetting does after reading it.
void ActivateLanguage(int index);

// Reads MAIN/"Def_Profile_Name" of 24 language files (all but Arabic) into DefaultProfileNames,
// in the fixed order the profile clean-up expects; a file without the key adds an empty name.
void CollectDefaultProfileNames();
std::vector<std::u16string> DefaultProfileNames();

// The escape-aware lookup: reads like GetPrivateProfileStringW (at most size-1 characters),
// then removes each backslash-r, turns each backslash-n into a line feed and each backslash-quote
// into a quote. Returns the count the INI reader returned (before the escapes were processed).
DWORD GetLangString(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                    char16_t* buffer, DWORD size, const char16_t* file);
std::u16string GetLangString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultText, DWORD bufferSize, std::u16string_view file);

// As GetLangString, but backslash-n becomes one space when `join` is 1 and is dropped otherwise;
// backslash-quote stays as it is.
DWORD GetLangStringJoined(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                          char16_t* buffer, DWORD size, const char16_t* file, int join);
std::u16string GetLangStringJoined(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultText, DWORD bufferSize,
                                   std::u16string_view file, int join);

// The text for one line (what SetLangText shows): GetLangString with 1024 characters, line feeds
// made spaces, runs of spaces made one.
std::u16string GetLangLine(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText, std::u16string_view file);
std::u16string GetLangLine(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText);

// The plain lookup most dialogs use: the text exactly as the file holds it, no escapes processed.
std::u16string GetLangText(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText, DWORD bufferSize, std::u16string_view file);
std::u16string GetLangText(std::u16string_view section, std::u16string_view key,
                           std::u16string_view defaultText, DWORD bufferSize = 256);

}  // namespace netui
