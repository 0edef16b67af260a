// The product description next to the program ("Product.ini": product and maker names, from
// which the application registry key is made) and the software version of the active language's
// "setup.ini".
#pragma once

#include <string>
#include <string_view>

namespace netui {

struct ProductInfo {
    std::u16string name;  // [Information] Name, default "KRA4400"
    std::u16string corp;  // [Information] Corp, default "VELMORA"
};

// Reads `moduleFolder` + "Product.ini" (a folder with its trailing separator). A missing file,
// key or empty value gives the default.
ProductInfo ReadProductInfo(std::u16string_view moduleFolder);

// "Software\<corp>\<name>".
std::u16string MakeAppRegistryKey(const ProductInfo& info);

// Start-up: reads "Product.ini" of `moduleFolder` and sets ProductName, CorpName and
// AppRegistryKey (app_globals.h).
void LoadProductSettings(std::u16string_view moduleFolder);

// [MenuItem] version of LanguageFolder() + "setup.ini", default "1.0.0.0".
std::u16string GetSetupVersion();

}  // namespace netui
