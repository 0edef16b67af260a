// INI reader: a lookup in a cached language-sized file (3,000 keys, UTF-16LE with BOM), a lookup
// that misses and returns the default, and the first lookup that parses the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/ini_file.h"
#include "platform/sys/utf16.h"

namespace {

// Times plat::GetPrivateProfileStringW against one generated file that the three benchmarks share
// through File(). The two lookup benchmarks make one untimed call first, so their loops measure a
// file that is already parsed, while the parse benchmark empties the cache before each pass.
// Section and key names are built up front, which keeps string building out of the timed loops.
constexpr int kKeys = 3000;

// A language file in a temporary folder, made once and removed at exit.
class LanguageFile {
public:
    LanguageFile() {
        char pattern[] = "/tmp/bench_ini.XXXXXX";
        // mkdtemp fills in the X characters in place, so pattern then holds the real folder name.
        // An empty folder_ makes the destructor skip removal.
        folder_ = ::mkdtemp(pattern) ? pattern : "";
        std::u16string text;
        for (int i = 0; i < kKeys; ++i) {
            // Key 250, for example, lands under IDD_DIALOG_2.
            if (i % 100 == 0)
                text += u"[IDD_DIALOG_" + plat::FromInt(i / 100) + u"]\r\n";
            text += u"Msg_" + plat::FromInt(i) + u" = Texte num\u00e9ro " + plat::FromInt(i) +
                    u" de la bo\u00eete\r\n";
        }
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            // Low byte first, to match the byte order mark: U+00E9 becomes E9 00.
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // a lookup reads it.
        std::ofstream(folder_ / "French.lng", std::ios::binary) << bytes;
        path_ = plat::Utf8ToUtf16((folder_ / "French.lng").string());
        for (int i = 0; i < kKeys; ++i) {
            sections_.push_back(u"IDD_DIALOG_" + plat::FromInt(i / 100));
            // The file spells these Msg_, so a hit depends on the lookup ignoring case.
            keys_.push_back(u"msg_" + plat::FromInt(i));
        }
    }
    ~LanguageFile() {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    const char16_t* Path() const { return path_.c_str(); }
    const char16_t* Section(int i) const { return sections_[i % kKeys].c_str(); }
    const char16_t* Key(int i) const { return keys_[i % kKeys].c_str(); }

private:
    std::filesystem::path folder_;
    std::u16string path_;
    std::vector<std::u16string> sections_, keys_;
};

const LanguageFile& File() {
    static const LanguageFile file;
    return file;
}

void BM_IniLookupCached(benchmark::State& state) {
    const auto& file = File();
    char16_t buffer[256];
    plat::GetPrivateProfileStringW(file.Section(0), file.Key(0), u"", buffer, 256,
                                   file.Path());  // parse once
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plat::GetPrivateProfileStringW(file.Section(i), file.Key(i), u"Default",
                                                                buffer, 256, file.Path()));
        // 7 and 3000 share no factor, so the wrapped index visits every key before repeating: 2996
        // is followed by 3.
        i += 7;
    }
}
BENCHMARK(BM_IniLookupCached);

void BM_IniLookupMiss(benchmark::State& state) {
    const auto& file = File();
    char16_t buffer[256];
    plat::GetPrivateProfileStringW(file.Section(0), file.Key(0), u"", buffer, 256, file.Path());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plat::GetPrivateProfileStringW(
            file.Section(i), u"No_Such_Key", u"The built-in English text", buffer, 256, file.Path()));
        i += 7;
    }
}
BENCHMARK(BM_IniLookupMiss);

void BM_IniFirstParse(benchmark::State& state) {
    const auto& file = File();
    char16_t buffer[256];
    for (auto _ : state) {
        // Clearing must happen in each pass, or later ones would hit the cache; the pause keeps
        // its cost out of the result.
        state.PauseTiming();
        plat::ClearIniCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            plat::GetPrivateProfileStringW(file.Section(42), file.Key(42), u"", buffer, 256, file.Path()));
    }
}
BENCHMARK(BM_IniFirstParse)->Unit(benchmark::kMicrosecond);

}  // namespace
