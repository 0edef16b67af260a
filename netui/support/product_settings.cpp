#include "netui/support/product_settings.h"

#include "netui/support/app_globals.h"
#include "netui/support/language.h"
#include "platform/sys/ini_file.h"

namespace netui {
namespace {

constexpr plat::DWORD kIniBufferSize = 256;

// An empty value would leave the key with an empty component ("Software\VELMORA\"), which no
// registry call accepts; it counts as missing.
std::u16string ReadOrDefault(const std::u16string& file, std::u16string_view key,
                             std::u16string_view fallback) {
    std::u16string value = plat::ReadIniString(file, u"Information", key, fallback, kIniBufferSize);
    return value.empty() ? std::u16string(fallback) : value;
}

}  // namespace

ProductInfo ReadProductInfo(std::u16string_view moduleFolder) {
    const std::u16string file = std::u16string(moduleFolder) + u"Product.ini";
    return {ReadOrDefault(file, u"Name", u"KRA4400"), ReadOrDefault(file, u"Corp", u"VELMORA")};
}

std::u16string MakeAppRegistryKey(const ProductInfo& info) {
    return u"Software\\" + info.corp + u"\\" + info.name;
}

void LoadProductSettings(std::u16string_view moduleFolder) {
    const ProductInfo info = ReadProductInfo(moduleFolder);
    SetProductName(info.name);
    SetCorpName(info.corp);
    SetAppRegistryKey(MakeAppRegistryKey(info));
}

std::u16string GetSetupVersion() {
    const std::u16string folder = LanguageFolder();
    if (folder.empty())  // no language active yet: not a file of the current folder
        return u"1.0.0.0";
    return plat::ReadIniString(folder + u"setup.ini", u"MenuItem", u"version", u"1.0.0.0", kIniBufferSize);
}

}  // namespace netui
