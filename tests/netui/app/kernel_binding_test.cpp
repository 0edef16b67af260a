// The binding finds the library by its bare name in a folder, takes the object from the factory
// export, and stays empty when the library or the export is missing.
#include "netui/app/kernel_binding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sys/shared_library.h"
#include "platform/sys/utf16.h"

namespace {

std::u16string EnvFolder(const char* name) {
    const char* value = std::getenv(name);
    return value ? plat::Utf8ToUtf16(value) : std::u16string();
}

TEST(KernelBinding, LoadsTheLibraryFromTheFolderAndGetsItsObject) {
    CKernelBinding binding(EnvFolder("NETUI_PROGRAM_DIR"));
    IWirelessKernel* kernel = binding.Kernel();
    ASSERT_NE(kernel, nullptr);
    ConnectPar defaults;
    EXPECT_EQ(kernel->GetDefaultProfile(&defaults), 0);
    EXPECT_EQ(defaults.wFragThreshold, 2346);  // answered by the library's own object
    EXPECT_EQ(kernel->RemoveReceiver(nullptr), 1);
    CKernelBinding again(EnvFolder("NETUI_PROGRAM_DIR") + u"/");
    EXPECT_EQ(again.Kernel(), kernel);  // one object per library
}

TEST(KernelBinding, MissingLibraryOrExportLeavesItEmpty) {
    EXPECT_EQ(CKernelBinding(u"/nonexistent-folder").Kernel(), nullptr);
    EXPECT_EQ(CKernelBinding(EnvFolder("NETUI_TEST_BIN_DIR") + u"/noexport").Kernel(), nullptr);
    // The process-wide binding looked next to this test program, where no library lies.
    EXPECT_EQ(GetBoundKernel(), nullptr);
}

TEST(SharedLibraryName, WindowsNamesMapToLinuxFiles) {
    EXPECT_EQ(plat::SharedLibraryFileName(u"RadioCoreLib.dll"), u"libRadioCoreLib.so");
    EXPECT_EQ(plat::SharedLibraryFileName(u"Other.DLL"), u"libOther.so");
    EXPECT_EQ(plat::SharedLibraryFileName(u"Plain"), u"libPlain.so");
    EXPECT_EQ(plat::SharedLibraryFileName(u"libx.so"), u"libx.so");
    std::string error;
    EXPECT_EQ(plat::SharedLibrary::Load(u"/nonexistent/libx.so", &error), nullptr);
    EXPECT_NE(error.find("Failed to load /nonexistent/libx.so"), std::string::npos) << error;
}

}  // namespace
