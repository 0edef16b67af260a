// A second process for the registry tests.
//   registry_helper burst STORE KEYPATH TAG COUNT
//       writes the values of registry_burst.h (COUNT of them, 0 = until killed) below KEYPATH, each
//       its own transaction, and prints "committed N" once value N is committed. Every 25th value
//       it also builds a small subtree and deletes it again. Exits 1 with "failed N STATUS" on an
//       error.
//   registry_helper probe STORE
//       prints the result of opening "Software" for reading.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sys/registry.h"
#include "platform/sys/utf16.h"
#include "registry_burst.h"

using namespace plat;

namespace {

int Fail(unsigned long index, LSTATUS status) {
    std::printf("failed %lu %d\n", index, static_cast<int>(status));
    return 1;
}

LSTATUS BuildAndDropSubtree(const std::u16string& keyPath, const std::u16string& tag) {
    const std::u16string scratch = keyPath + u"\\Scratch" + tag;
    for (const char16_t* leaf : {u"a\\b", u"a\\c", u"d"}) {
        if (const LSTATUS status = RegSetString(HKEY_LOCAL_MACHINE, scratch + u"\\" + leaf, u"V", u"scratch"))
            return status;
    }
    return RegDeleteTreeW(HKEY_LOCAL_MACHINE, scratch.c_str());
}

int Burst(const std::u16string& keyPath, const std::u16string& tag, unsigned long count) {
    for (unsigned long i = 0; count == 0 || i < count; ++i) {
        if (const LSTATUS status = RegSetString(HKEY_LOCAL_MACHINE, keyPath, registry_test::BurstName(tag, i),
                                                registry_test::BurstText(tag, i)))
            return Fail(i, status);
        std::printf("committed %lu\n", i);
        std::fflush(stdout);
        if (i % 25 == 24) {
            if (const LSTATUS status = BuildAndDropSubtree(keyPath, tag))
                return Fail(i, status);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3)
        SetRegistryStorePath(argv[2]);
    if (argc == 6 && std::strcmp(argv[1], "burst") == 0)
        return Burst(Utf8ToUtf16(argv[3]), Utf8ToUtf16(argv[4]), std::strtoul(argv[5], nullptr, 10));
    if (argc == 3 && std::strcmp(argv[1], "probe") == 0) {
        HKEY key = nullptr;
        const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key);
        if (status == ERROR_SUCCESS)
            RegCloseKey(key);
        std::printf("%d\n", static_cast<int>(status));
        return 0;
    }
    std::fprintf(stderr, "usage: registry_helper burst STORE KEYPATH TAG COUNT | probe STORE\n");
    return 2;
}
