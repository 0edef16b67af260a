// The process-wide values that start-up sets once, before any worker thread starts, and every
// part of the program reads: the product and maker names from "Product.ini", the application
// registry key made from them, the system kind, and the kernel object.
//
// The program folder (`ModuleFolder`) is part of the language state (language.h).
#pragma once

#include <string>

class IWirelessKernel;

// The wireless service library's object; null while the library is not loaded.
extern IWirelessKernel* g_pnKernel;

namespace netui {

// Copies, safe to take on any thread.
std::u16string ProductName();
std::u16string CorpName();
// "Software\<CorpName>\<ProductName>" under HKEY_LOCAL_MACHINE.
std::u16string AppRegistryKey();
int SystemKind();

// Setters for start-up and tests.
void SetProductName(std::u16string name);
void SetCorpName(std::u16string corp);
void SetAppRegistryKey(std::u16string key);
void SetSystemKind(int kind);

}  // namespace netui
