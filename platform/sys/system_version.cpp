/*
 * Answers questions about the system from one settings object guarded by a mutex. The test setters
 * overwrite single answers in it, and the reset puts a fresh object in its place. Only the
 * language has a second source: while none is set, each call reads the environment and looks the
 * locale up in a table.
 */
#include "platform/sys/system_version.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <string>

namespace plat {
namespace {

struct LocaleRow {
    std::string_view name;  // language_TERRITORY; the first row of a language is its default
    LANGID langId;
};

constexpr LANGID kEnglishUs = 1033;

// Row order decides: "en_AU" has no row and takes 1033 from en_US, and "pt" takes pt_PT. The count
// must match the rows, since a surplus row would have an empty name and give an empty locale the
// identifier 0.
constexpr std::array<LocaleRow, 28> kLocales{{
    {"en_US", 1033}, {"en_GB", 2057}, {"de_DE", 1031}, {"sv_SE", 1053}, {"fr_FR", 1036}, {"nl_NL", 1043},
    {"it_IT", 1040}, {"es_ES", 3082}, {"da_DK", 1030}, {"fi_FI", 1035}, {"nb_NO", 1044}, {"no_NO", 1044},
    {"el_GR", 1032}, {"pt_PT", 2070}, {"pt_BR", 1046}, {"ru_RU", 1049}, {"pl_PL", 1045}, {"hu_HU", 1038},
    {"cs_CZ", 1029}, {"sl_SI", 1060}, {"sk_SK", 1051}, {"ro_RO", 1048}, {"ar_SA", 1025}, {"bg_BG", 1026},
    {"hr_HR", 1050}, {"zh_CN", 2052}, {"ko_KR", 1042}, {"ja_JP", 1041},
}};

struct Settings {
    std::optional<OsVersion> version = OsVersion{};
    bool wow64 = false;
    std::optional<LANGID> langId;  // empty: from the environment
};

std::mutex g_mutex;
Settings g_settings;

std::string_view LocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to empty text counts as unset, so an empty LC_ALL lets LANG decide.
        if (value != nullptr && *value != 0)
            return value;
    }
    return {};
}

}  // namespace

LANGID LangIdFromLocale(std::string_view locale) {
    // "de_DE.UTF-8@euro" -> "de_DE"
    const std::size_t end = locale.find_first_of(".@");
    if (end != std::string_view::npos)
        locale = locale.substr(0, end);
    for (const LocaleRow& row : kLocales) {
        if (row.name == locale)
            return row.langId;
    }
    // Without a '_' the whole text is the language, so "ja" finds ja_JP, while "C" matches no row
    // and ends at 1033.
    const std::string_view language = locale.substr(0, locale.find('_'));
    if (language.empty())
        return kEnglishUs;
    for (const LocaleRow& row : kLocales) {
        if (row.name.substr(0, row.name.find('_')) == language)
            return row.langId;
    }
    return kEnglishUs;
}

std::optional<OsVersion> GetOsVersion() {
    std::lock_guard lock(g_mutex);
    return g_settings.version;
}

bool IsWow64Process() {
    std::lock_guard lock(g_mutex);
    return g_settings.wow64;
}

LANGID GetSystemDefaultLangID() {
    {
        std::lock_guard lock(g_mutex);
        if (g_settings.langId)
            return *g_settings.langId;
    }
    return LangIdFromLocale(LocaleFromEnvironment());
}

void SetOsVersionForTests(std::optional<OsVersion> version) {
    std::lock_guard lock(g_mutex);
    g_settings.version = version;
}

void SetWow64ForTests(bool wow64) {
    std::lock_guard lock(g_mutex);
    g_settings.wow64 = wow64;
}

void SetSystemDefaultLangIDForTests(std::optional<LANGID> langId) {
    std::lock_guard lock(g_mutex);
    g_settings.langId = langId;
}

void ResetSystemVersionForTests() {
    std::lock_guard lock(g_mutex);
    g_settings = Settings{};
}

}  // namespace plat
