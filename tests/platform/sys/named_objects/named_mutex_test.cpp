#include "platform/sys/named_mutex.h"

#include <filesystem>

#include "helper_child.h"

namespace plat::test {
namespace {

using NamedMutexTest = RuntimeRootTest;

TEST_F(NamedMutexTest, ASecondHandleSeesTheFirstAndItsOwnership) {
    auto first = NamedMutex::Create(u"KRA4400_MUTEX", true);
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_FALSE(first.alreadyExisted);
    EXPECT_TRUE(first.mutex.IsOwned());

    // Initially owned is ignored for an existing mutex, as CreateMutexW does.
    auto second = NamedMutex::Create(u"KRA4400_MUTEX", true);
    EXPECT_TRUE(second.alreadyExisted);
    EXPECT_FALSE(second.mutex.IsOwned());
    EXPECT_FALSE(second.mutex.TryAcquire());
    EXPECT_FALSE(second.mutex.Release());  // not the owner

    EXPECT_TRUE(first.mutex.Release());
    EXPECT_TRUE(second.mutex.TryAcquire());
    EXPECT_FALSE(first.mutex.TryAcquire());

    // Names are distinct per folder and per spelling.
    EXPECT_FALSE(NamedMutex::Create(u"Global\\KRA4400_MUTEX", false).alreadyExisted);
    EXPECT_FALSE(NamedMutex::Create(u"kra4400_mutex", false).alreadyExisted);

    first.mutex.Close();
    second.mutex.Close();
    EXPECT_FALSE(NamedMutex::Create(u"KRA4400_MUTEX", false).alreadyExisted);
}

TEST_F(NamedMutexTest, AKilledOwnerLeavesTheNameFree) {
    const std::string path = LocateNamedObject(u"netui.exe", "mutex").path;
    HelperChild owner({"mutex", "netui.exe", "1"});
    ASSERT_EQ(owner.StartError(), "");
    ASSERT_EQ(owner.ReadLine(), "created 0 1");

    {
        auto further = NamedMutex::Create(u"netui.exe", true);
        ASSERT_TRUE(further.error.empty()) << further.error;
        EXPECT_TRUE(further.alreadyExisted);
        EXPECT_FALSE(further.mutex.TryAcquire());
    }

    // A handle that stays open across the owner's death gets the ownership it left behind.
    auto survivor = NamedMutex::Create(u"netui.exe", false);
    ASSERT_TRUE(survivor.alreadyExisted);
    ASSERT_TRUE(owner.Proc().Kill());
    ASSERT_EQ(owner.Proc().Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(survivor.mutex.TryAcquire());
    survivor.mutex.Close();

    // The killed process could not remove its file, yet the name counts as free.
    HelperChild killed({"mutex", "netui.exe", "1"});
    ASSERT_EQ(killed.ReadLine(), "created 0 1");
    ASSERT_TRUE(killed.Proc().Kill());
    ASSERT_EQ(killed.Proc().Wait(INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(std::filesystem::exists(path));
    auto next = NamedMutex::Create(u"netui.exe", true);
    EXPECT_FALSE(next.alreadyExisted);
    EXPECT_TRUE(next.mutex.IsOwned());
}

TEST_F(NamedMutexTest, OwnershipPassesBetweenProcesses) {
    auto mine = NamedMutex::Create(u"shared", true);
    ASSERT_TRUE(mine.mutex.IsOwned());
    HelperChild other({"mutex", "shared", "1"});
    ASSERT_EQ(other.ReadLine(), "created 1 0");
    other.Send("try");
    EXPECT_EQ(other.ReadLine(), "try 0");
    ASSERT_TRUE(mine.mutex.Release());
    other.Send("try");
    EXPECT_EQ(other.ReadLine(), "try 1");
    EXPECT_FALSE(mine.mutex.TryAcquire());
    other.Send("release");
    EXPECT_EQ(other.ReadLine(), "release 1");
    EXPECT_TRUE(mine.mutex.TryAcquire());

    // The child ends normally: its handle goes, ours still makes the name exist.
    other.CloseInput();
    ASSERT_EQ(other.Proc().Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(other.Proc().ExitCode(), 0);
    EXPECT_TRUE(NamedMutex::Create(u"shared", false).alreadyExisted);
}

TEST_F(NamedMutexTest, HandlesDoNotLeakIntoStartedPrograms) {
    // A program started while we hold the mutex must not keep the name alive after we close it.
    auto held = NamedMutex::Create(u"inherited", true);
    HelperChild bystander({"mutex", "unrelated", "0"});
    ASSERT_EQ(bystander.ReadLine(), "created 0 0");
    held.mutex.Close();
    EXPECT_FALSE(NamedMutex::Create(u"inherited", false).alreadyExisted);
}

}  // namespace
}  // namespace plat::test
