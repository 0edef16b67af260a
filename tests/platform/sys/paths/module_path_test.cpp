/*
 * Checks where the program believes it lives and how paths are taken apart and joined, with "/"
 * and "\\" both accepted as separators. The module path and TMPDIR are state of the whole process,
 * so the tests that change them put them back before they end.
 */
#include "platform/sys/module_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sys/utf16.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

TEST(ModulePathTest, NamesTheRunningProgram) {
    const std::u16string path = GetModuleFileNameW();
    EXPECT_EQ(fs::path(Utf16ToUtf8(path)), fs::read_symlink("/proc/self/exe"));
    // This is the name of the test executable itself, so renaming that build target means changing
    // this line.
    EXPECT_EQ(GetModuleBaseName(), u"platform_paths_test");
    // The folder keeps its trailing separator, so plain concatenation gives back the full path.
    EXPECT_EQ(GetModuleFolder() + GetModuleBaseName(), path);
    EXPECT_EQ(GetModuleFolder().back(), u'/');
}

TEST(ModulePathTest, OverrideForTestsAndRestore) {
    const std::u16string real = GetModuleFileNameW();
    SetModulePathForTests(u"/opt/app/bin/netui");
    EXPECT_EQ(GetModuleFileNameW(), u"/opt/app/bin/netui");
    EXPECT_EQ(GetModuleFolder(), u"/opt/app/bin/");
    EXPECT_EQ(GetModuleBaseName(), u"netui");
    SetModulePathForTests(u"C:\\Program Files\\App\\netui.exe");  // a Windows-shaped path splits too
    EXPECT_EQ(GetModuleBaseName(), u"netui.exe");
    // The folder comes back with "/" throughout, even though the path was given with backslashes.
    EXPECT_EQ(GetModuleFolder(), u"C:/Program Files/App/");
    // An empty path ends the override. Without this call, later tests in the process would still
    // see the Windows path.
    SetModulePathForTests(u"");
    EXPECT_EQ(GetModuleFileNameW(), real);
}

TEST(ModulePathTest, TempPathFollowsTmpdirWithATrailingSeparator) {
    const char* saved = std::getenv("TMPDIR");
    // Copied because setenv and unsetenv may invalidate the pointer from getenv. Afterwards
    // `saved` only tells whether the variable was set.
    const std::string keep = saved ? saved : "";
    struct Case {
        const char* tmpdir;  // nullptr: unset
        std::u16string expected;
    };
    // An empty TMPDIR counts as unset, and a separator that is already there is not doubled.
    const Case cases[] = {
        {nullptr, u"/tmp/"}, {"", u"/tmp/"}, {"/var/tmp", u"/var/tmp/"}, {"/x/y/", u"/x/y/"}};
    for (const Case& c : cases) {
        if (c.tmpdir) {
            setenv("TMPDIR", c.tmpdir, 1);
        } else {
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(GetTempPathW(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
    }
    if (saved) {
        setenv("TMPDIR", keep.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST(ModulePathTest, JoinsWindowsShapedRelativePaths) {
    struct Case {
        std::u16string folder, relative, expected;
    };
    // Exactly one separator ends up between the two parts, whether the folder ends with one, the
    // relative path starts with one, or neither does. With an empty folder none is added, so the
    // result stays relative.
    const Case cases[] = {
        {u"/opt/app/", u"Language\\res", u"/opt/app/Language/res"},
        {u"/opt/app", u"Language\\Chm\\help.chm", u"/opt/app/Language/Chm/help.chm"},
        {u"/opt/app/", u"\\html_template\\list.css", u"/opt/app/html_template/list.css"},
        {u"/opt/app/", u"/etc/passwd", u"/opt/app/etc/passwd"},  // stays below the folder
        {u"/opt/app/", u"", u"/opt/app/"},
        {u"", u"a\\b", u"a/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathJoin(c.folder, c.relative), c.expected) << Utf16ToUtf8(c.relative);
    // The last separator of either kind wins: index 3 is the backslash here and the slash in the
    // next line.
    EXPECT_EQ(FindLastSeparator(u"a/b\\c"), 3u);
    EXPECT_EQ(FindLastSeparator(u"a\\b/c"), 3u);
    EXPECT_EQ(FindLastSeparator(u"name"), std::u16string_view::npos);
}

TEST(ModulePathTest, TellsDirectoriesFromFilesAndMissingPaths) {
    // The process id keeps test runs that happen at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("paths_test_" + std::to_string(getpid()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "file.txt") << "x";
    const std::u16string base = Utf8ToUtf16(dir.string());
    EXPECT_TRUE(PathIsDirectoryW(base));
    EXPECT_TRUE(PathIsDirectoryW(base + u"\\sub"));
    EXPECT_FALSE(PathIsDirectoryW(base + u"/file.txt"));
    EXPECT_FALSE(PathIsDirectoryW(base + u"/missing"));
    EXPECT_FALSE(PathIsDirectoryW(u""));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace plat
