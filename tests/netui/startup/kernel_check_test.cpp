// The message start-up shows when the wireless service library gives no kernel: it names the file
// that was looked for, the folder, and what was wrong.
#include "netui/app/kernel_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sys/utf16.h"

namespace {

std::string Describe(const std::string& folder) {
    return plat::Utf16ToUtf8(netui::DescribeMissingKernel(plat::Utf8ToUtf16(folder)));
}

TEST(KernelCheck, MissingLibraryNamesTheFileAndTheFolder) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "netui-no-kernel-here";
    std::filesystem::create_directories(empty);
    const std::string text = Describe(empty.string());
    EXPECT_NE(text.find("cannot be loaded"), std::string::npos) << text;
    EXPECT_NE(text.find("\"libRadioCoreLib.so\""), std::string::npos) << text;
    EXPECT_NE(text.find(empty.string()), std::string::npos) << text;
    std::filesystem::remove_all(empty);
}

TEST(KernelCheck, LibraryWithoutTheEntryPointSaysWhichEntryPoint) {
    const char* testBin = std::getenv("NETUI_TEST_BIN_DIR");  // set by ctest
    ASSERT_NE(testBin, nullptr);
    const std::string folder = std::string(testBin) + "/noexport";
    const std::string text = Describe(folder);
    EXPECT_NE(text.find("no entry point \"GetRadioCoreLibInstance\""), std::string::npos) << text;
    EXPECT_NE(text.find(folder), std::string::npos) << text;
}

}  // namespace
