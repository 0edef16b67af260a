// Reading one application setting from the registry store, the way the programs do it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/registry.h"

namespace {

using namespace plat;

constexpr const char16_t* kAppKey = u"Software\\Corp\\Product";

// A store in a temporary folder with one key holding a few values, removed at exit.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-registry-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
        SetRegistryStorePath(folder_ + "/registry.db");
        for (const char16_t* name : {u"Language", u"CountryDomain", u"AutoUpdate", u"VIDPID", u"SetupStatus"})
            RegSetString(HKEY_LOCAL_MACHINE, kAppKey, name, u"255");
    }
    ~BenchStore() {
        SetRegistryStorePath("");
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

BenchStore& Store() {
    static BenchStore store;
    return store;
}

void BM_RegistryOpenQueryClose(benchmark::State& state) {
    Store();
    for (auto _ : state) {
        HKEY key = nullptr;
        char16_t text[128];
        DWORD size = sizeof text;
        DWORD type = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &key) != ERROR_SUCCESS ||
            RegQueryValueExW(key, u"SetupStatus", &type, reinterpret_cast<std::uint8_t*>(text), &size) !=
                ERROR_SUCCESS) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(text);
        RegCloseKey(key);
    }
}
BENCHMARK(BM_RegistryOpenQueryClose);

void BM_RegistryGetString(benchmark::State& state) {
    Store();
    for (auto _ : state) {
        std::u16string out;
        if (RegGetString(HKEY_LOCAL_MACHINE, kAppKey, u"SetupStatus", out) != ERROR_SUCCESS) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RegistryGetString);

// Several threads reading at once (each gets its own pooled connection).
BENCHMARK(BM_RegistryGetString)->Threads(4)->UseRealTime();

}  // namespace
