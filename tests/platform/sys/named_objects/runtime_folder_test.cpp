/*
 * Checks how object names turn into file paths, and which folders and files hold the objects. The
 * first two tests call ObjectFileName alone. The others run on a fixture whose Root() holds the
 * "user" and "global" folders, and go through LocateNamedObject and the Create functions of
 * NamedEvent and NamedMutex. Tests about refusal put the link, foreign folder or FIFO in place
 * before the first call that would use it.
 */
#include "platform/sys/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "helper_child.h"
#include "platform/sys/named_event.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/utf16.h"

namespace plat::test {
namespace {

// Uses lstat so that a symbolic link would report itself and not its target. The mask drops the
// file type but keeps the sticky bit, which 01777 needs.
mode_t ModeOf(const std::string& path) {
    // Zeroed because EXPECT_EQ does not leave the function: after a failed lstat the result is 0,
    // not garbage.
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::string Folder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// Escapes work on UTF-8 bytes, so one character can give several: U+00E9 becomes %C3%A9. Dots are
// escaped too, which keeps ".." from being a parent folder, and "%" becomes %25 so that a name
// containing "%2F" cannot collide with one containing "/".
TEST(ObjectFileNameTest, KeepsPlainCharactersAndEscapesTheRest) {
    struct Case {
        std::u16string name;
        std::string file;
    } cases[] = {
        {u"KRA_4400-MUTEX", "KRA_4400-MUTEX"},
        {u"a/b", "a%2Fb"},
        {u"..", "%2E%2E"},
        {u"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
        {u"netui.exe", "netui%2Eexe"},
        {u"a\\b c%", "a%5Cb%20c%25"},
        {u"\u00e9", "%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(ObjectFileName(c.name), c.file);
}

TEST(ObjectFileNameTest, OverlongNamesStayShortAndDistinct) {
    // 300 slashes would escape to 900 characters, far above the limit of 200. The names differ
    // only in their last character, so cutting them off alone would make them equal.
    const std::u16string base(300, u'/');
    const std::string a = ObjectFileName(base + u"a");
    const std::string b = ObjectFileName(base + u"b");
    EXPECT_LE(a.size(), 200u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find('/'), std::string::npos);
    // The shortened part never ends inside a %XX escape.
    const std::string head = a.substr(0, a.find('~'));
    // Everything before "~" comes from slashes, each written as the three characters %2F, so a
    // length that is no multiple of 3 means a split escape.
    EXPECT_EQ(head.size() % 3, 0u);
}

using RuntimeFolderTest = RuntimeRootTest;

TEST_F(RuntimeFolderTest, NamesStayInsideTheirFolder) {
    const std::string user = UserRuntimeFolder().path;
    const std::string global = GlobalRuntimeFolder().path;
    struct Case {
        std::u16string name;
        // A reference, so `user` and `global` must outlive the table.
        const std::string& folder;
    } cases[] = {
        {u"plain", user},        {u"Local\\plain", user}, {u"Global\\plain", global},
        {u"../../escape", user}, {u"Global\\..", global}, {u"Global\\../user/x", global},
        {u"/etc/passwd", user},
    };
    for (const Case& c : cases) {
        const ObjectLocation location = LocateNamedObject(c.name, "event");
        ASSERT_TRUE(location.error.empty()) << location.error;
        EXPECT_EQ(Folder(location.path), c.folder) << Utf16ToUtf8(c.name);
    }
    // The objects really land there.
    auto event = NamedEvent::Create(u"Global\\../../x", true, false);
    ASSERT_TRUE(event.error.empty()) << event.error;
    // The single entry is the event just created. The loop above only located names in this
    // folder, which leaves no files there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(global), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root()), {}), 2);  // user, global
}

TEST_F(RuntimeFolderTest, EmptyNamesAreRefused) {
    // A bare prefix counts as empty too, since nothing is left once it is removed.
    for (const char16_t* name : {u"", u"Global\\", u"Local\\"}) {
        EXPECT_EQ(LocateNamedObject(name, "mutex").code, ERROR_INVALID_PARAMETER);
        EXPECT_FALSE(NamedMutex::Create(name, false).error.empty());
    }
}

TEST_F(RuntimeFolderTest, FoldersAndObjectsGetTheirModes) {
    // This mask would turn a requested 0666 into 0644 and 01777 into 01755, so the checks below
    // fail if the modes are left to the creating call alone.
    umask(022);  // what a desktop session has; the modes must not depend on it
    auto globalEvent = NamedEvent::Create(u"Global\\shown", true, false);
    auto localEvent = NamedEvent::Create(u"shown", true, false);
    auto globalMutex = NamedMutex::Create(u"Global\\only", false);
    ASSERT_TRUE(globalEvent.error.empty() && localEvent.error.empty() && globalMutex.error.empty());

    const std::string global = GlobalRuntimeFolder().path;
    const std::string user = UserRuntimeFolder().path;
    // World-writable so that every user can create objects; the sticky bit keeps users from
    // deleting each other's files.
    EXPECT_EQ(ModeOf(global), 01777u);
    EXPECT_EQ(ModeOf(user), 0700u);
    EXPECT_EQ(ModeOf(LocateNamedObject(u"Global\\shown", "event").path), 0666u);
    EXPECT_EQ(ModeOf(LocateNamedObject(u"Global\\only", "mutex").path), 0666u);
    EXPECT_EQ(ModeOf(LocateNamedObject(u"shown", "event").path), 0600u);
}

TEST_F(RuntimeFolderTest, UnsafeFoldersAreRefused) {
    const std::string elsewhere = Root() + "/elsewhere";
    // The link's target is itself a private folder of this user, so the link is the only reason
    // left for a refusal.
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), (Root() + "/user").c_str()), 0);
    EXPECT_NE(UserRuntimeFolder().error.find("symbolic link"), std::string::npos);
    EXPECT_EQ(NamedMutex::Create(u"x", false).code, ERROR_ACCESS_DENIED);

    if (geteuid() == 0) {  // a folder of another user (someone was first in /tmp)
        ASSERT_EQ(unlink((Root() + "/user").c_str()), 0);
        ASSERT_EQ(mkdir((Root() + "/user").c_str(), 0700), 0);
        // The mode is already the expected 0700, so only the owner is wrong here.
        ASSERT_EQ(chown((Root() + "/user").c_str(), 65534, 65534), 0);
        EXPECT_NE(UserRuntimeFolder().error.find("not owned"), std::string::npos);
    }
}

TEST_F(RuntimeFolderTest, PlantedFilesAreNeverFollowedOrChanged) {
    const std::string victim = Root() + "/victim";
    std::ofstream(victim) << "keep me";
    const std::string global = GlobalRuntimeFolder().path;
    ASSERT_EQ(symlink(victim.c_str(), LocateNamedObject(u"Global\\linked", "event").path.c_str()), 0);
    ASSERT_EQ(link(victim.c_str(), LocateNamedObject(u"Global\\hardlinked", "event").path.c_str()), 0);
    ASSERT_EQ(mkfifo(LocateNamedObject(u"Global\\fifo", "event").path.c_str(), 0666), 0);

    // Each kind could do harm in its own way: the symbolic link leads to the victim, the hard link
    // is the victim under a second name and looks like a regular file, and opening a FIFO can
    // block until the other end is opened.
    for (const char16_t* name : {u"Global\\linked", u"Global\\hardlinked", u"Global\\fifo"}) {
        auto event = NamedEvent::Create(name, true, false);
        EXPECT_FALSE(event.error.empty()) << Utf16ToUtf8(name);
        EXPECT_FALSE(event.event.IsOpen());
    }
    std::ifstream in(victim);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep me");
}

TEST_F(RuntimeFolderTest, TheLastHandleRemovesTheFile) {
    const std::string path = LocateNamedObject(u"tidy", "mutex").path;
    {
        // Only the first handle is closed by hand. The second goes at the end of the block, so its
        // destructor has to remove the file.
        auto first = NamedMutex::Create(u"tidy", true);
        auto second = NamedMutex::Create(u"tidy", false);
        first.mutex.Close();
        EXPECT_TRUE(std::filesystem::exists(path));  // the second handle still holds it
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace plat::test
