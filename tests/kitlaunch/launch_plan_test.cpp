// The launcher's decisions: payload by Windows version, the file's path within its buffer, the command line.
#include "kitlaunch/launch_plan.h"

#include <gtest/gtest.h>

namespace kitlaunch {
namespace {

TEST(LaunchPlanTest, OlderWindowsGet129AndEverythingElse130) {
    struct Case {
        bool read;
        std::uint32_t major, minor;
        std::uint16_t id;
    };
    // The major number decides first, and the minor counts only within major 6: 6.1 gives 129 and
    // 6.2 gives 130, while 0.99 still gives 129. A failed read gives 130 even when the numbers say
    // 5.1.
    const Case cases[] = {{true, 5, 0, 129},          {true, 5, 1, 129}, {true, 6, 0, 129},
                          {true, 6, 1, 129},          {true, 6, 2, 130}, {true, 6, 3, 130},
                          {true, 10, 0, 130},         {true, 7, 0, 130}, {true, 0, 99, 129},
                          {true, 0xFFFFFFFF, 0, 130}, {false, 5, 1, 130}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePayloadId(c.read, c.major, c.minor), c.id)
            << c.read << " " << c.major << "." << c.minor;
    }
}

TEST(LaunchPlanTest, TempFolderTargetMustFitTheBuffer) {
    EXPECT_EQ(TargetInTempFolder("C:\\Users\\x\\AppData\\Local\\Temp\\"),
              "C:\\Users\\x\\AppData\\Local\\Temp\\Setup.exe");
    EXPECT_EQ(TargetInTempFolder("C:\\Temp With Blanks\\"), "C:\\Temp With Blanks\\Setup.exe");
    EXPECT_EQ(TargetInTempFolder(""), std::nullopt);

    // 250 characters of folder and 9 of name just fit 259; one more does not.
    const std::string fits = "C:\\" + std::string(246, 'f') + "\\";
    // Ties the hand count to the constant, so a changed limit fails here, before the result below
    // is dereferenced.
    ASSERT_EQ(fits.size() + 9, kMaxPathLength);
    EXPECT_EQ(TargetInTempFolder(fits)->size(), kMaxPathLength);
    EXPECT_EQ(TargetInTempFolder("C:\\" + std::string(247, 'f') + "\\"), std::nullopt);
}

TEST(LaunchPlanTest, FallbackGoesBesideTheLauncherOrNowhere) {
    EXPECT_EQ(TargetBesideLauncher("C:\\Downloads\\Kitlaunch.exe"), "C:\\Downloads\\Setup.exe");
    EXPECT_EQ(TargetBesideLauncher("C:\\Kitlaunch.exe"), "C:\\Setup.exe");
    // Without a folder part there is no place to put the file, so the result is empty rather than
    // a relative path.
    EXPECT_EQ(TargetBesideLauncher("Kitlaunch.exe"), std::nullopt);
    EXPECT_EQ(TargetBesideLauncher(""), std::nullopt);
    // The folder has 3 + 250 + 1 = 254 characters; with the 9 of "Setup.exe" that is 263, over the
    // limit of 259.
    const std::string deep = "C:\\" + std::string(250, 'd') + "\\Kitlaunch.exe";
    EXPECT_EQ(TargetBesideLauncher(deep), std::nullopt);
}

// The blank after the path stays even when there are no arguments, and the debugger line keeps it
// inside the brackets.
TEST(LaunchPlanTest, CommandLineIsPathBlankArgumentsUnchanged) {
    EXPECT_EQ(BuildCommandLine("C:\\T\\Setup.exe", ""), "C:\\T\\Setup.exe ");
    EXPECT_EQ(BuildCommandLine("C:\\My Temp\\Setup.exe", "/S /v\"/qn DIR=\\\"C:\\P F\\\"\"  x"),
              "C:\\My Temp\\Setup.exe /S /v\"/qn DIR=\\\"C:\\P F\\\"\"  x");
    EXPECT_EQ(DebugLine("C:\\T\\Setup.exe "), "\n[C:\\T\\Setup.exe ]\n");
}

TEST(LaunchPlanTest, PathsCompareWithoutCaseAndSlashKind) {
    EXPECT_TRUE(SamePathText("C:\\Dir\\SETUP.EXE", "c:/dir/setup.exe"));
    EXPECT_FALSE(SamePathText("C:\\Dir\\Setup.exe", "C:\\Dir\\Setup.ex"));
    // '[' and '{' differ by the same bit as upper and lower case letters, so folding case by that
    // bit alone would wrongly call these equal.
    EXPECT_FALSE(SamePathText("C:\\Dir\\Setup[exe", "C:\\Dir\\Setup{exe"));
}

}  // namespace
}  // namespace kitlaunch
